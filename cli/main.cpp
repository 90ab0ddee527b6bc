#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <stop_token>
#include <thread>

#include "cli/trelc.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A reader that closes the pipe early (head) then shows as a failed write, which ends the
  // workers in order after a whole line, instead of a signal that ends the process anywhere.
  std::signal(SIGPIPE, SIG_IGN);

  // Ctrl+C reaches one thread that does nothing else and passes it on as a stop request: the
  // computing threads end at their next checkpoint, and whatever is written is whole lines.
  // Blocked before any other thread starts, so that every thread inherits the mask. (A shell
  // that started trelc with SIGINT ignored keeps it so: the ignored signal never arrives.)
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
  std::stop_source stop;
  // It owns its copy of the stop state and touches nothing else, so it may outlive main.
  std::thread([stop, interrupt]() mutable {
    int signal = 0;
    while (sigwait(&interrupt, &signal) == 0) stop.request_stop();
  }).detach();

  trel::cli::Session session;
  session.stop = stop.get_token();
  session.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  session.inputMayWaitForever = true;
  struct stat input {};
  if (::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode)) {
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at >= 0 && at <= input.st_size) {
      session.inputBytes = static_cast<std::uintmax_t>(input.st_size - at);
    }
  }

  std::vector<std::string> args(argv + 1, argv + argc);
  return trel::cli::Run(args, std::cin, std::cout, std::cerr, trel::cli::EncodingOfLocale(),
                        session);
}
