// What the browser tests share: the built page served on a free port, and headless Chromium
// driven through puppeteer-core (from web/node_modules, installed by web/package-lock.json).
import {spawn} from "node:child_process";
import {mkdtempSync, rmSync, accessSync, constants} from "node:fs";
import {createRequire} from "node:module";
import {tmpdir} from "node:os";
import {delimiter, join} from "node:path";
import {fileURLToPath} from "node:url";

export const RepositoryRoot = fileURLToPath(new URL("../../", import.meta.url));
export const SiteFolder = process.env.KORVEL_WEB_SITE || join(RepositoryRoot, "build-web", "site");
export const ArtefactFolder = join(RepositoryRoot, "build-web");

const require = createRequire(join(RepositoryRoot, "web", "package.json"));
const puppeteer = require("puppeteer-core");

// CHROMIUM (or CHROME) names the browser; else the first of the usual names on PATH.
export function findChromium() {
  const named = process.env.CHROMIUM || process.env.CHROME;
  if (named) return named;
  for (const folder of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"]) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no Chromium on PATH: install Debian's chromium or set CHROMIUM");
}

// The page's server (scripts/web-serve.py) on a free port; isolated: false leaves out the
// cross-origin isolation headers, so that the page runs the Asyncify build.
export async function startServer({isolated = true} = {}) {
  const script = join(RepositoryRoot, "scripts", "web-serve.py");
  const args = [script, "--port", "0", "--quiet", SiteFolder];
  if (!isolated) args.push("--no-isolation");
  const server = spawn("python3", args, {stdio: ["ignore", "pipe", "inherit"]});
  const url = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const match = text.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (match) resolve(match[1]);
    });
    server.on("exit", (code) => reject(new Error(`web-serve.py ended with ${code}`)));
  });
  return {url, stop: () => server.kill()};
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "korvel-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
    defaultViewport: {width: 1200, height: 900}});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A page whose console errors, uncaught exceptions and failed requests are collected.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`exception: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  await page.goto(url, {waitUntil: "load"});
  return {page, problems};
}

// Runs the bench page (the program's "bench" in a worker) and answers its output.
export async function browserBench(browser, url, program) {
  const {page, problems} = await openPage(browser, `${url}bench.html?run&program=${program}`);
  await page.waitForFunction(() => ["done", "failed"].includes(document.body.dataset.bench),
    {timeout: 120000, polling: 50});
  const output = await page.$eval("#output", (element) => element.textContent);
  await page.close();
  return {output, problems};
}
