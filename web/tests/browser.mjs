// What the page's tests share: the site served on 127.0.0.1, Debian's
// Chromium (found on PATH, or KAVRELON_CHROMIUM) started headless through
// puppeteer-core, a record of every request the page makes, and the module
// in node as the reference for inputs the stored samples do not hold.

import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = path.resolve(root, process.env.KAVRELON_SITE ?? "build-web/site");
export const calc = process.env.KAVRELON_CALC ? path.resolve(root, process.env.KAVRELON_CALC) : null;

/** The Chromium to drive: KAVRELON_CHROMIUM, else the first on PATH. */
export function chromiumPath() {
  if (process.env.KAVRELON_CHROMIUM) return process.env.KAVRELON_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser", "google-chrome", "chrome"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  throw new Error("no Chromium on PATH (bash scripts/setup.sh test installs Debian's; KAVRELON_CHROMIUM names another)");
}

/** Serves `folder` on 127.0.0.1 on a free port. */
export async function serve(folder = site) {
  const child = spawn("python3", [path.join(root, "web/serve.py"), folder, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  process.on("exit", () => child.kill());
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve(m[0]);
    });
    child.on("exit", (code) => reject(new Error(`the server ended (${code})`)));
  });
  return { url, stop: () => child.kill() };
}

/** Headless Chromium with the flags this machine's closed network needs. */
export async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "kavrelon-chromium-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--font-render-hinting=none",
  ];
  // Only root needs it: Chromium refuses to start as root with its sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

/**
 * A page of a fresh context whose requests are recorded in `requests`.
 * @param {import("puppeteer-core").Browser} browser
 * @param {{ languages?: string[], viewport?: import("puppeteer-core").Viewport, requests?: string[] }} [options]
 */
export async function openPage(browser, url, options = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const requests = options.requests ?? [];
  const errors = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => errors.push(String(e)));
  if (options.languages) {
    await page.evaluateOnNewDocument((languages) => {
      Object.defineProperty(navigator, "languages", { get: () => languages });
      Object.defineProperty(navigator, "language", { get: () => languages[0] });
    }, options.languages);
  }
  await page.setViewport(options.viewport ?? { width: 1200, height: 900 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready]", { timeout: 20000 });
  return { page, context, requests, errors };
}

/** The module in node: the reference for any inputs. */
export async function referenceModule() {
  const { loadKavrelon } = await import(pathToFileURL(path.join(site, "kavrelon.js")).href);
  return loadKavrelon({ wasmBinary: fs.readFileSync(path.join(site, "kavrelon-core.wasm")) });
}

/**
 * The lines the native tool's --svg paints for a Run: [d, stroke, dasharray]
 * of every path, in order; null without the tool.
 * @param {string[]} args
 */
export function nativeSvgPaths(args) {
  if (!calc) return null;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kavrelon-svg-")), "band.svg");
  try {
    execFileSync(calc, [...args, "--svg", file], { stdio: "ignore" });
  } catch {
    // a refused or failed Run still writes what it drew
  }
  const text = fs.readFileSync(file, "utf8");
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  const paths = [];
  // QSvgGenerator: each path inside a group that carries its pen.
  const groups = text.split("<g ").slice(1);
  for (const g of groups) {
    const d = /<path [^>]*d="([^"]+)"/.exec(g);
    if (!d) continue;
    const stroke = /stroke="(#[0-9a-f]{6})"/.exec(g)?.[1] ?? "";
    const dashes = /stroke-dasharray="([^"]+)"/.exec(g)?.[1] ?? "";
    paths.push([d[1], stroke, dashes]);
  }
  return paths;
}

/** The numbers of a path's "M x,y L x,y". @param {string} d */
export function pathNumbers(d) {
  return (d.match(/-?\d+(\.\d+)?(e-?\d+)?/g) ?? []).map(Number);
}
