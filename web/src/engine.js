// The engine as the page sees it: a program in a worker that takes lines and gives lines, as it
// does through pipes on a desktop. When the page is cross-origin isolated the engine reads a
// ring in shared memory, where it can wait and poll without ever leaving its search; otherwise
// the page posts its lines to the Asyncify build, which takes them when it yields.

const RingBytes = 1 << 16;
const RetryMilliseconds = 5;

export function sharedMemoryAvailable() {
  return globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === "function" &&
    typeof globalThis.KorvelInputRing === "object";
}

export class Engine {
  // program: "KorvelChess" or "FastKorvel"; args: its command line ("bench"); onLine(text) for
  // each line it writes, onExit(code) when it ends, onFailure(text) when it cannot run.
  constructor({program = "KorvelChess", folder = "engine/", args = [], onLine, onExit, onFailure}) {
    this.shared = sharedMemoryAvailable();
    this.build = this.shared ? program : `${program}-asyncify`;
    this.onLine = onLine || (() => {});
    this.onExit = onExit || (() => {});
    this.onFailure = onFailure || (() => {});
    this.pending = new Uint8Array(0);
    this.retry = null;
    this.encoder = new TextEncoder();

    const workerUrl = new URL("engine-worker.js", import.meta.url);
    this.worker = new Worker(workerUrl, {name: this.build});
    this.worker.onmessage = (message) => this.receive(message.data);
    this.worker.onerror = (error) => this.onFailure(error.message || "the engine's worker failed");
    let ring = null;
    if (this.shared) {
      ring = globalThis.KorvelInputRing.create(RingBytes);
      this.writer = globalThis.KorvelInputRing.writer(ring);
    }
    const script = new URL(`${folder}${this.build}.js`, document.baseURI).href;
    this.worker.postMessage({script, ring, args});
  }

  receive(message) {
    if (message.kind === "line") this.onLine(message.text);
    else if (message.kind === "error") console.info(`engine: ${message.text}`);
    else if (message.kind === "exit") this.onExit(message.code);
    else if (message.kind === "abort") this.onFailure(message.text);
  }

  // One line of input (without its line end).
  send(line) {
    if (!this.shared) {
      this.worker.postMessage(`${line}\n`);
      return;
    }
    const data = this.encoder.encode(`${line}\n`);
    const joined = new Uint8Array(this.pending.length + data.length);
    joined.set(this.pending);
    joined.set(data, this.pending.length);
    this.pending = joined;
    this.flush();
  }

  // What the ring has no room for now goes in once the engine has read on.
  flush() {
    this.retry = null;
    const count = this.writer.write(this.pending);
    this.pending = this.pending.subarray(count);
    if (this.pending.length > 0 && this.retry === null) {
      this.retry = setTimeout(() => this.flush(), RetryMilliseconds);
    }
  }

  terminate() {
    if (this.retry !== null) clearTimeout(this.retry);
    this.worker.terminate();
  }
}
