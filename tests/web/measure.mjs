// The web build's figures, printed and not judged: the sizes of the engine and the page, the time
// from creating the engine's worker to "uciok", and the bench's speed in the browser beside the
// native program's on this machine. The benches alternate, and the best of each is compared, so
// that other work on a shared machine disturbs both alike.
//
//   node tests/web/measure.mjs [--runs 3] [--native build/KorvelChess]
import {execFileSync} from "node:child_process";
import {readdirSync, readFileSync, statSync} from "node:fs";
import {join, relative} from "node:path";
import {gzipSync} from "node:zlib";
import {RepositoryRoot, SiteFolder, browserBench, launchBrowser, openPage, startServer}
  from "./support.mjs";

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index > 0 ? process.argv[index + 1] : fallback;
};
const runs = Number(argument("--runs", "3"));
const native = argument("--native", join(RepositoryRoot, "build", "KorvelChess"));

const kilobytes = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

function filesUnder(folder) {
  return readdirSync(folder, {recursive: true}).map((name) => join(folder, name))
    .filter((path) => statSync(path).isFile());
}

function sizes() {
  console.log("Sizes (as served, and compressed with gzip):");
  const engines = join(SiteFolder, "engine");
  for (const name of readdirSync(engines).sort()) {
    const data = readFileSync(join(engines, name));
    console.log(`  engine/${name}: ${kilobytes(data.length)}, ${kilobytes(gzipSync(data).length)}`);
  }
  // A visit loads the page's own files, the libraries and one build of one program.
  const page = filesUnder(SiteFolder).filter((path) => !relative(SiteFolder, path).startsWith("engine"));
  const visit = [...page, join(engines, "KorvelChess.js"), join(engines, "KorvelChess.wasm"),
    join(engines, "input_ring.js")];
  const total = (paths) => paths.reduce((sum, path) => sum + statSync(path).size, 0);
  const zipped = (paths) => paths.reduce((sum, path) => sum + gzipSync(readFileSync(path)).length, 0);
  console.log(`  the page without the engine: ${kilobytes(total(page))}, ${kilobytes(zipped(page))}`);
  console.log(`  one visit (page and KorvelChess): ${kilobytes(total(visit))}, ` +
    `${kilobytes(zipped(visit))}`);
}

async function startUp(browser, servers) {
  console.log("Start-up, from creating the worker to uciok (median of 5 page loads):");
  for (const [name, server] of servers) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const {page} = await openPage(browser, server.url);
      await page.waitForFunction(() => document.body.dataset.uciokMs !== undefined,
        {timeout: 20000});
      times.push(Number(await page.evaluate(() => document.body.dataset.uciokMs)));
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`  ${name}: ${times[2]} ms (from ${times[0]} to ${times[4]} ms)`);
  }
}

const nodesPerSecond = (output) => Number(output.match(/^Nodes\/second: (\d+)$/m)[1]);

async function benchSpeed(browser, servers) {
  console.log(`Bench speed, KorvelChess, best of ${runs} alternating runs:`);
  const best = {native: 0, "shared-memory": 0, asyncify: 0};
  for (let run = 0; run < runs; ++run) {
    const output = execFileSync(native, ["bench"], {encoding: "utf8"});
    best.native = Math.max(best.native, nodesPerSecond(output));
    for (const [name, server] of servers) {
      const result = await browserBench(browser, server.url, "KorvelChess");
      best[name] = Math.max(best[name], nodesPerSecond(result.output));
    }
  }
  console.log(`  native ${relative(RepositoryRoot, native)} bench: ${best.native} nodes/s`);
  for (const name of ["shared-memory", "asyncify"]) {
    const ratio = (best[name] / best.native).toFixed(2);
    console.log(`  browser, ${name} build: ${best[name]} nodes/s, ${ratio} of native`);
  }
}

sizes();
const browser = await launchBrowser();
const servers = new Map([["shared-memory", await startServer({isolated: true})],
  ["asyncify", await startServer({isolated: false})]]);
try {
  await startUp(browser, servers);
  await benchSpeed(browser, servers);
} finally {
  await browser.close();
  for (const server of servers.values()) server.stop();
}
