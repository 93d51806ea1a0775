// The bench in the browser searches exactly as the native programs do: the same node counts in
// both builds (the counts are the ones scripts/check-bench.sh and the bench tests pin).
import assert from "node:assert/strict";
import {after, before, describe, it} from "node:test";
import {browserBench, launchBrowser, startServer} from "./support.mjs";

const Signatures = {KorvelChess: 5713202, FastKorvel: 4764649};

const Runs = [
  {isolated: true, program: "KorvelChess"},
  {isolated: true, program: "FastKorvel"},
  {isolated: false, program: "KorvelChess"},
];

describe("the bench in the browser", () => {
  let browser;
  const servers = new Map();

  before(async () => {
    browser = await launchBrowser();
    for (const isolated of [true, false]) servers.set(isolated, await startServer({isolated}));
  });

  after(async () => {
    await browser?.close();
    for (const server of servers.values()) server.stop();
  });

  for (const {isolated, program} of Runs) {
    const build = isolated ? "shared-memory" : "Asyncify";
    it(`gives ${program}'s node count in the ${build} build`, async () => {
      const {output, problems} = await browserBench(browser, servers.get(isolated).url, program);
      assert.match(output, new RegExp(`^${program} `, "m"));
      assert.match(output, new RegExp(`^Nodes searched: ${Signatures[program]}$`, "m"));
      assert.deepEqual(problems, []);
    });
  }
});
