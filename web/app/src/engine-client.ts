// The page's side of the engine workers. Two workers: one runs the commands the user waits for
// and can be stopped; the other answers the quick calls (filtering, measures, checks, files), so
// that the measures of one operand never wait behind a long command on another.
import type { CallName, Calls, Hello, Piece, Reply, Request } from './protocol';

// Texts longer than this go to a worker in pieces of this length, one message per task.
const PIECE = 1 << 20;

export class StoppedError extends Error {
  constructor() {
    super('stopped');
  }
}

export class EngineError extends Error {
  constructor(
    message: string,
    readonly kind: string = 'other',
    readonly log: string[] = [],
  ) {
    super(message);
  }
}

interface Pending {
  resolve: (v: unknown) => void;
  reject: (e: Error) => void;
  request: Request;
}

export interface Progress {
  stage: string;
  done: number;
  total: number;
}

class WorkerLink {
  private worker!: Worker;
  private ready!: Promise<void>;
  private nextId = 1;
  private pending = new Map<number, Pending>();
  onProgress: ((p: Progress) => void) | null = null;

  constructor(private readonly url: string) {
    this.start();
  }

  private start(): void {
    const worker = new Worker(this.url, { type: 'module' });
    this.worker = worker;
    this.ready = new Promise<void>((resolve, reject) => {
      const first = (e: MessageEvent<Hello>) => {
        worker.removeEventListener('message', first);
        if (e.data.kind === 'ready') resolve();
        else reject(new EngineError(e.data.message));
      };
      worker.addEventListener('message', first);
    });
    worker.addEventListener('message', (e: MessageEvent<Reply | Hello>) => this.receive(e.data));
    worker.addEventListener('error', (e) => {
      const error = new EngineError(e.message || 'worker error');
      for (const p of this.pending.values()) p.reject(error);
      this.pending.clear();
    });
  }

  private receive(message: Reply | Hello): void {
    if (message.id === 0) return;
    const reply = message as Reply;
    const p = this.pending.get(reply.id);
    if (!p) return;
    if (reply.kind === 'progress') {
      this.onProgress?.({ stage: reply.stage, done: reply.done, total: reply.total });
      return;
    }
    this.pending.delete(reply.id);
    if (reply.kind === 'done') p.resolve(reply.value);
    else p.reject(new EngineError(reply.message, reply.errorKind, reply.log));
  }

  async call<K extends CallName>(call: K, args: Calls[K]['args'], transfer: Transferable[] = []): Promise<Calls[K]['result']> {
    await this.ready;
    const request: Request = { id: this.nextId++, call, args };
    const worker = this.worker;
    const reply = new Promise<Calls[K]['result']>((resolve, reject) => {
      this.pending.set(request.id, { resolve: resolve as (v: unknown) => void, reject, request });
    });
    const long = (args as unknown[]).flatMap((a, i) => (typeof a === 'string' && a.length > PIECE ? [i] : []));
    if (long.length > 0) {
      const rest = [...(args as unknown[])];
      for (const i of long) {
        const text = rest[i] as string;
        rest[i] = null;
        for (let at = 0; at < text.length; at += PIECE) {
          const piece: Piece = { id: request.id, kind: 'piece', arg: i, text: text.slice(at, at + PIECE) };
          worker.postMessage(piece);
          // Each piece in a task of its own: the page answers between them.
          await new Promise((r) => setTimeout(r, 0));
          if (this.worker !== worker) return reply;
        }
      }
      worker.postMessage({ ...request, args: rest, pieced: long }, transfer);
    } else {
      worker.postMessage(request, transfer);
    }
    return reply;
  }

  // The engine cannot be interrupted from outside while it computes; ending its worker is the
  // stop. What it was computing is dropped whole, so nothing changes.
  restart(): void {
    this.worker.terminate();
    const stopped = new StoppedError();
    for (const p of this.pending.values()) p.reject(stopped);
    this.pending.clear();
    this.start();
  }

  whenReady(): Promise<void> {
    return this.ready;
  }
}

export interface BusyState {
  name: string;
  started: number;
  progress: Progress | null;
}

export class EngineClient {
  private readonly commands: WorkerLink;
  private readonly helper: WorkerLink;
  busy: BusyState | null = null;
  onBusyChange: (() => void) | null = null;

  constructor(url: string) {
    this.commands = new WorkerLink(url);
    this.helper = new WorkerLink(url);
    this.commands.onProgress = (p) => {
      if (this.busy) this.busy.progress = p;
    };
  }

  whenReady(): Promise<void> {
    return Promise.all([this.commands.whenReady(), this.helper.whenReady()]).then(() => undefined);
  }

  // A quick call; never stopped by the user.
  call<K extends CallName>(call: K, ...args: Calls[K]['args']): Promise<Calls[K]['result']> {
    return this.helper.call(call, args);
  }

  // A command the user waits for: one at a time, shown after a moment, stopped by stop().
  // Returns null when another command is still running (the caller says so).
  async run<K extends CallName>(name: string, call: K, ...args: Calls[K]['args']): Promise<Calls[K]['result']> {
    if (this.busy) throw new BusyError(this.busy.name);
    this.busy = { name, started: performance.now(), progress: null };
    this.onBusyChange?.();
    try {
      return await this.commands.call(call, args);
    } finally {
      this.busy = null;
      this.onBusyChange?.();
    }
  }

  stop(): boolean {
    if (!this.busy) return false;
    this.commands.restart();
    return true;
  }
}

export class BusyError extends Error {
  constructor(readonly running: string) {
    super(running);
  }
}
