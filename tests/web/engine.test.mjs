// The engine in its worker, spoken to in UCI from the page as an interface speaks to it through
// pipes, in both builds: the console's blocking read and its poll during a search, the capped
// table memory, the packed books, and the end of the program.
import assert from "node:assert/strict";
import {after, before, describe, it} from "node:test";
import {launchBrowser, openPage, startServer} from "./support.mjs";

// Runs a UCI dialogue in the page: each step sends its lines and waits for a line matching
// its pattern; answers every line the engine wrote and its exit code (null while it runs).
async function dialogue(page, steps) {
  return page.evaluate(async (script) => {
    const {Engine} = await import("./src/engine.js");
    const lines = [];
    let exitCode = null;
    let waiter = null;
    const engine = new Engine({
      onLine: (line) => {
        lines.push(line);
        if (waiter && waiter.pattern.test(line)) waiter.resolve();
      },
      onExit: (code) => {
        exitCode = code;
        if (waiter && waiter.exit) waiter.resolve();
      },
    });
    for (const {send, until} of script) {
      const done = new Promise((resolve, reject) => {
        waiter = until === "exit" ? {exit: true, resolve} : {pattern: new RegExp(until), resolve};
        setTimeout(() => reject(new Error(`no ${until} after ${send.join(" | ")}`)), 10000);
      });
      for (const line of send) engine.send(line);
      await done;
    }
    engine.terminate();
    return {lines, exitCode};
  }, steps);
}

for (const isolated of [true, false]) {
  describe(`the engine in the ${isolated ? "shared-memory" : "Asyncify"} build`, () => {
    let server;
    let browser;
    let page;

    before(async () => {
      server = await startServer({isolated});
      browser = await launchBrowser();
      ({page} = await openPage(browser, `${server.url}bench.html`));
    });

    after(async () => {
      await browser?.close();
      server?.stop();
    });

    it("answers isready while it searches and bestmove at stop, and ends at quit", async () => {
      const {lines, exitCode} = await dialogue(page, [
        {send: ["uci", "setoption name OwnBook value false"], until: "^uciok$"},
        {send: ["position startpos moves e2e4 e7e5", "go infinite"], until: "^info depth 6 "},
        {send: ["isready"], until: "^readyok$"},
        {send: ["stop"], until: "^bestmove "},
        {send: ["quit"], until: "exit"},
      ]);
      assert.ok(lines.some((line) => /^id name KorvelChess /.test(line)));
      const ready = lines.indexOf("readyok");
      const best = lines.findIndex((line) => line.startsWith("bestmove"));
      assert.ok(ready >= 0 && ready < best, "readyok came during the search");
      assert.match(lines[best], /^bestmove [a-h][1-8][a-h][1-8]/);
      assert.equal(exitCode, 0);
    });

    it("keeps the tables within the browser's limit and plays from its books", async () => {
      const {lines} = await dialogue(page, [
        {send: ["uci", "setoption name Hash value 256", "isready"], until: "^readyok$"},
        {send: ["setoption name Hash value 64", "isready"], until: "^readyok$"},
        {send: ["position startpos", "go movetime 2000"], until: "^bestmove "},
      ]);
      assert.ok(lines.includes("info string Hash: only 128 MB available"), lines.join("\n"));
      assert.equal(lines.filter((line) => line.startsWith("info string Hash")).length, 1);
      assert.ok(lines.some((line) => line.startsWith("info string book move")), lines.join("\n"));
    });
  });
}
