// The web build's figures, printed and not judged: the sizes of the engine and the page, the time
// from creating the engine's worker to "uciok", and the bench's speed in the browser beside the
// native program's on this machine.
//
//   node tests/web/measure.mjs [--runs 5] [--native build/KorvelChess]
import {execFile} from "node:child_process";
import {readdirSync, readFileSync, statSync} from "node:fs";
import {join, relative} from "node:path";
import {gzipSync} from "node:zlib";
import {RepositoryRoot, SiteFolder, browserBench, launchBrowser, openPage, startServer}
  from "./support.mjs";

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index > 0 ? process.argv[index + 1] : fallback;
};
const runs = Number(argument("--runs", "5"));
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

function nativeBench() {
  return new Promise((resolve, reject) => {
    execFile(native, ["bench"], {encoding: "utf8"}, (error, output) => {
      if (error) reject(error);
      else resolve(nodesPerSecond(output));
    });
  });
}

// The runs alternate, native and then each browser build, and the best run of each counts: on a
// machine shared with other work the speed changes from minute to minute, and the best run is
// the one least disturbed. (Runs at the same moment would disturb each other instead.)
async function benchSpeed(browser, servers) {
  console.log(`Bench speed, KorvelChess, best of ${runs} alternating runs:`);
  const speeds = new Map([["native", []], ...[...servers.keys()].map((name) => [name, []])]);
  for (let run = 0; run < runs; ++run) {
    speeds.get("native").push(await nativeBench());
    for (const [name, server] of servers) {
      const result = await browserBench(browser, server.url, "KorvelChess");
      speeds.get(name).push(nodesPerSecond(result.output));
    }
  }
  const best = (name) => Math.max(...speeds.get(name));
  const runsOf = (name) => speeds.get(name).join(", ");
  console.log(`  native ${relative(RepositoryRoot, native)}: ${best("native")} nodes/s ` +
    `(runs: ${runsOf("native")})`);
  for (const name of servers.keys()) {
    console.log(`  browser, ${name} build: ${best(name)} nodes/s, ` +
      `${(best(name) / best("native")).toFixed(2)} of native (runs: ${runsOf(name)})`);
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
