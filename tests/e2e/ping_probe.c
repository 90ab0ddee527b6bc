/* Times how long a window leaves the window manager's pings unanswered: a window answers
 * _NET_WM_PING from its event loop, so the longest wait is the longest time the window was
 * frozen. Sends a ping every 20 ms for the given time and watches the root window for the
 * answers.
 *
 * usage: ping_probe WINDOW SECONDS
 * prints: max_ms=M over100=K pings=N answered=A
 *   M  the longest wait of any ping (one still unanswered at the end counts until the end)
 *   K  how many pings waited more than 100 ms
 */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: ping_probe WINDOW SECONDS\n");
    return 2;
  }
  const Window target = (Window)strtoul(argv[1], NULL, 0);
  const double seconds = atof(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (!display || target == 0 || seconds <= 0) {
    fprintf(stderr, "ping_probe: no display, window or time\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  /* The window sends its answer to the root window for the window manager to see, with the mask
   * of the substructure or (Qt) of the structure notifications: both are selected. */
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);

  const double period = 20.0;
  const size_t capacity = (size_t)(seconds * 1000.0 / period) + 2;
  double* sent = calloc(capacity, sizeof(double));
  double* waited = calloc(capacity, sizeof(double));
  if (!sent || !waited) return 2;
  size_t count = 0;
  int answered = 0;
  const double start = NowMs();
  const double end = start + seconds * 1000.0;
  double nextPing = start;
  for (;;) {
    double now = NowMs();
    if (now >= end) break;
    if (now >= nextPing && count < capacity) {
      XEvent event = {0};
      event.xclient.type = ClientMessage;
      event.xclient.window = target;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = (long)ping;
      event.xclient.data.l[1] = (long)(count + 1); /* echoed back: tells which ping it was */
      event.xclient.data.l[2] = (long)target;
      XSendEvent(display, target, False, NoEventMask, &event);
      XFlush(display);
      sent[count++] = now;
      nextPing += period;
    }
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.message_type != protocols ||
          (Atom)event.xclient.data.l[0] != ping) {
        continue;
      }
      const long id = event.xclient.data.l[1] - 1;
      if (id >= 0 && (size_t)id < count && waited[id] == 0) {
        waited[id] = NowMs() - sent[id];
        if (waited[id] <= 0) waited[id] = 0.001;
        ++answered;
      }
    }
    now = NowMs();
    double wait = (nextPing < end ? nextPing : end) - now;
    if (wait < 0) wait = 0;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)wait + 1);
  }
  double longest = 0;
  int over100 = 0;
  for (size_t i = 0; i < count; ++i) {
    const double w = waited[i] > 0 ? waited[i] : end - sent[i];
    if (w > longest) longest = w;
    if (w > 100.0) ++over100;
  }
  printf("max_ms=%.0f over100=%d pings=%zu answered=%d\n", longest, over100, count, answered);
  free(sent);
  free(waited);
  XCloseDisplay(display);
  return 0;
}
