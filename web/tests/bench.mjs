// The page's figures (a benchmark, not a test): Runs per second through the
// JavaScript API in headless Chromium and in node, beside the native tool's
// batch on the same lines; a slider step to the redrawn diagram; the first
// load to a page ready for input; the module's size gzipped.
//   bash scripts/web.sh --build-only && node web/tests/bench.mjs [native kavrelon-calc]

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, openPage, referenceModule, site, root } from "./browser.mjs";

const calc = path.resolve(root, process.argv[2] ?? process.env.KAVRELON_CALC ?? "build/tools/kavrelon-calc");
const lines = ['{"kind":"pn"}', '{"kind":"schottky","type":"p","inputs":{"va":"-5"}}'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rows = [];

const wasm = fs.readFileSync(path.join(site, "kavrelon-core.wasm"));
rows.push(["module size", `${(wasm.length / 1024).toFixed(0)} KB, ${(zlib.gzipSync(wasm, { level: 9 }).length / 1024).toFixed(0)} KB gzipped`]);

// Native: the tool's batch over many copies of the lines, through a pipe.
const count = 200000;
const input = Array.from({ length: count }, (_, i) => lines[i % lines.length]).join("\n") + "\n";
const nativeTimes = [];
for (let i = 0; i < 5; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(calc, ["batch"], { input, maxBuffer: 1 << 30 });
  nativeTimes.push(Number(process.hrtime.bigint() - start) / 1e9);
}
const nativeRate = count / median(nativeTimes);
rows.push(["native kavrelon-calc batch (x87)", `${(nativeRate / 1000).toFixed(0)}k lines/s (${((1e6 * median(nativeTimes)) / count).toFixed(2)} µs a line)`]);

// node: the same API the page uses.
const kavrelon = await referenceModule();
const rate = (f) => {
  for (let i = 0; i < 2000; ++i) f(i);
  const rates = [];
  for (let r = 0; r < 5; ++r) {
    let n = 0;
    const start = performance.now();
    while (performance.now() - start < 300) for (let k = 0; k < 200; ++k) f(n++);
    rates.push(n / ((performance.now() - start) / 1000));
  }
  return median(rates);
};
const nodeBatch = rate((i) => kavrelon.batch(lines[i % 2]));
const nodeRun = rate((i) => kavrelon.run(JSON.parse(lines[i % 2])));
rows.push(["node: batch(line) (portable, wasm)", `${(nodeBatch / 1000).toFixed(0)}k/s = ${(nativeRate / nodeBatch).toFixed(1)}× native`]);
rows.push(["node: run(request), answer parsed", `${(nodeRun / 1000).toFixed(0)}k/s = ${(nativeRate / nodeRun).toFixed(1)}× native`]);

const server = await serve();
const browser = await launch();
try {
  // First load to ready for input, each in a fresh context (nothing cached).
  const loads = [];
  for (let i = 0; i < 7; ++i) {
    const { page, context } = await openPage(browser, server.url);
    loads.push(await page.evaluate(() => window.kavrelonPage.timings.ready));
    await context.close();
  }
  rows.push(["first load to ready (127.0.0.1)", `median ${median(loads).toFixed(0)} ms, range ${Math.min(...loads).toFixed(0)}–${Math.max(...loads).toFixed(0)} ms`]);

  const { page, context } = await openPage(browser, server.url);
  const inPage = await page.evaluate(async (lines) => {
    const k = window.kavrelonPage.kavrelon;
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const rate = (f) => {
      for (let i = 0; i < 2000; ++i) f(i);
      const rates = [];
      for (let r = 0; r < 5; ++r) {
        let n = 0;
        const start = performance.now();
        while (performance.now() - start < 300) for (let j = 0; j < 200; ++j) f(n++);
        rates.push(n / ((performance.now() - start) / 1000));
      }
      return median(rates);
    };
    const batch = rate((i) => k.batch(lines[i % 2]));
    const run = rate((i) => k.run(JSON.parse(lines[i % 2])));
    // Slider steps at the start of a frame: the handler (the Run, the
    // results, the diagram rebuilt), and until that frame has been laid out
    // and painted (a task posted from the frame runs after its rendering).
    const slider = document.querySelector("#pn-slider");
    const handler = [];
    const frame = [];
    const min = Number(slider.min);
    const max = Number(slider.max);
    for (let i = 0; i < 200; ++i) {
      await new Promise((resolve) =>
        requestAnimationFrame(() => {
          const start = performance.now();
          slider.value = String(min + ((i * 7) % (max - min)));
          slider.dispatchEvent(new Event("input", { bubbles: true }));
          handler.push(performance.now() - start);
          setTimeout(() => {
            frame.push(performance.now() - start);
            resolve();
          }, 0);
        }),
      );
    }
    return { batch, run, handler: [median(handler), Math.max(...handler)], frame: [median(frame), Math.max(...frame)] };
  }, lines);
  rows.push(["Chromium: batch(line)", `${(inPage.batch / 1000).toFixed(0)}k/s = ${(nativeRate / inPage.batch).toFixed(1)}× native`]);
  rows.push(["Chromium: run(request), answer parsed", `${(inPage.run / 1000).toFixed(0)}k/s = ${(nativeRate / inPage.run).toFixed(1)}× native`]);
  rows.push(["slider step: Run and diagram rebuilt", `median ${inPage.handler[0].toFixed(2)} ms, max ${inPage.handler[1].toFixed(2)} ms`]);
  rows.push(["slider step to its frame painted", `median ${inPage.frame[0].toFixed(1)} ms, max ${inPage.frame[1].toFixed(1)} ms`]);
  await context.close();
} finally {
  await browser.close();
  server.stop();
}
for (const [what, figure] of rows) console.log(`${what.padEnd(40)} ${figure}`);
