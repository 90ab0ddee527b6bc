// What the page keeps between visits, in IndexedDB: the function library, the settings and the
// session. Every function is a record of its own, added or deleted alone, so that two tabs that
// change the library at once both keep their changes: there is no list that one tab writes over
// the other's. A tab that changed the library tells the others on a BroadcastChannel.

export interface StoredFunction {
  id: string;
  order: number; // the library's order: when it was added
  name: string;
  definition: string;
}

export interface StoredSettings {
  alfa: string;
  omega: string;
  aa: boolean;
  skrati: boolean;
  history: boolean;
  sesija: boolean;
  slika: boolean;
  jezik: 'hr' | 'en' | null;
}

export interface StoredSession {
  operands: { text: string; history: string[] }[];
  active: number;
  args: string[];
  log: string[];
}

const DB_NAME = 'trel-kalkulator';
const FUNCTIONS = 'functions';
const VALUES = 'values';

function promised<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB request failed'));
  });
}

function done(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error('IndexedDB transaction failed'));
    tx.onabort = () => reject(tx.error ?? new Error('IndexedDB transaction aborted'));
  });
}

export class StorageFailure extends Error {}

export class Storage {
  private db: IDBDatabase | null = null;
  private readonly channel: BroadcastChannel | null;
  // Changes the browser refused: kept here and tried again with the next change.
  private unsaved: (() => Promise<void>)[] = [];
  onOtherTabChanged: (() => void) | null = null;
  onFailure: ((reason: string) => void) | null = null;

  constructor() {
    this.channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel('trel-kalkulator');
    if (this.channel) {
      this.channel.onmessage = (e: MessageEvent<string>) => {
        if (e.data === 'functions') this.onOtherTabChanged?.();
      };
    }
  }

  async open(): Promise<void> {
    const request = indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(FUNCTIONS)) db.createObjectStore(FUNCTIONS, { keyPath: 'id' });
      if (!db.objectStoreNames.contains(VALUES)) db.createObjectStore(VALUES);
    };
    this.db = await promised(request);
    // Another tab's newer version of the page must be able to upgrade the database.
    this.db.onversionchange = () => this.db?.close();
  }

  get available(): boolean {
    return this.db !== null;
  }

  async functions(): Promise<StoredFunction[]> {
    if (!this.db) return [];
    const tx = this.db.transaction(FUNCTIONS, 'readonly');
    const all = await promised(tx.objectStore(FUNCTIONS).getAll() as IDBRequest<StoredFunction[]>);
    return all.sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : 1));
  }

  addFunctions(fs: StoredFunction[]): Promise<boolean> {
    return this.change(async (db) => {
      const tx = db.transaction(FUNCTIONS, 'readwrite');
      for (const f of fs) tx.objectStore(FUNCTIONS).put(f);
      await done(tx);
    }, true);
  }

  deleteFunction(id: string): Promise<boolean> {
    return this.change(async (db) => {
      const tx = db.transaction(FUNCTIONS, 'readwrite');
      tx.objectStore(FUNCTIONS).delete(id);
      await done(tx);
    }, true);
  }

  async value<T>(key: string): Promise<T | undefined> {
    if (!this.db) return undefined;
    const tx = this.db.transaction(VALUES, 'readonly');
    return (await promised(tx.objectStore(VALUES).get(key))) as T | undefined;
  }

  setValue(key: string, value: unknown): Promise<boolean> {
    return this.change(async (db) => {
      const tx = db.transaction(VALUES, 'readwrite');
      tx.objectStore(VALUES).put(value, key);
      await done(tx);
    }, false);
  }

  // Runs the changes refused before, then this one, in order. False, after telling the user,
  // when the browser refused: the page keeps the change and tries again with the next one.
  private async change(write: (db: IDBDatabase) => Promise<void>, library: boolean): Promise<boolean> {
    this.unsaved.push(() => (this.db ? write(this.db) : Promise.reject(new StorageFailure('IndexedDB'))));
    try {
      while (this.unsaved.length > 0) {
        await this.unsaved[0]();
        this.unsaved.shift();
      }
    } catch (e) {
      const error = e as DOMException;
      this.onFailure?.(error?.name ? `${error.name}: ${error.message}` : String(e));
      return false;
    }
    if (library) this.channel?.postMessage('functions');
    return true;
  }

  hasUnsaved(): boolean {
    return this.unsaved.length > 0;
  }
}

export function newFunctionId(): string {
  return crypto.randomUUID();
}
