// The WebAssembly module in node, through the page's JavaScript API: the
// stored samples of batch requests answered byte for byte as the tool on
// x86-64 answers them, and, where the native tool is given (KAVRELON_CALC),
// every sample and a table of sweeps against its live answers.
//
//   KAVRELON_SITE=build-web/site KAVRELON_CALC=build/tools/kavrelon-calc node --test web/tests/

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(root, process.env.KAVRELON_SITE ?? "build-web/site");
const data = path.join(root, "tests/cli/data");
const calc = process.env.KAVRELON_CALC ? path.resolve(root, process.env.KAVRELON_CALC) : null;

const { loadKavrelon } = await import(pathToFileURL(path.join(site, "kavrelon.js")).href);
const kavrelon = await loadKavrelon({ wasmBinary: fs.readFileSync(path.join(site, "kavrelon-core.wasm")) });

/** @param {string} name */
const lines = (name) => fs.readFileSync(path.join(data, name), "utf8").split("\n").slice(0, -1);
/**
 * The module's answers to request lines, one a line; a line given as bytes
 * goes in as it is (bytes that are not UTF-8 included).
 * @param {(string | Buffer)[]} requests
 */
const answers = (requests) =>
  requests
    .map((line) =>
      typeof line === "string" ? kavrelon.batch(line) : Buffer.from(kavrelon.batchBytes(new Uint8Array(line))).toString("utf8")
    )
    .map((answer) => answer + "\n")
    .join("");
/** The request lines as the tool reads them. @param {(string | Buffer)[]} requests */
const input = (requests) => Buffer.concat(requests.flatMap((line) => [Buffer.from(line), Buffer.from("\n")]));
/** @param {string} name */
const byteLines = (name) => {
  const bytes = fs.readFileSync(path.join(data, name));
  const out = [];
  for (let at = 0; at < bytes.length; ) {
    const end = bytes.indexOf(0x0a, at);
    out.push(bytes.subarray(at, end < 0 ? bytes.length : end));
    at = end < 0 ? bytes.length : end + 1;
  }
  return out;
};

// Every member of `expected` is in `actual` (objects member by member,
// everything else exactly), as the tool's line tests compare.
function holds(actual, expected) {
  if (expected === null || typeof expected !== "object" || Array.isArray(expected)) return JSON.stringify(actual) === JSON.stringify(expected);
  return actual !== null && typeof actual === "object" && Object.entries(expected).every(([k, v]) => k in actual && holds(actual[k], v));
}

// Between a line nested 100,000 deep and one 100,000 elements wide, then a
// request, as in the tool's test.
// Read as bytes: one of them is not UTF-8.
const hostile = [
  '{"kind":' + "[".repeat(100000) + "]".repeat(100000) + "}",
  ...byteLines("hostile_requests.jsonl"),
  '{"kind":"pn","junk":[' + "{},".repeat(100000) + "{}]}",
  '{"kind":"pn","inputs":{"va":"-5"}}',
];
const samples = [
  { name: "mixed batch", requests: lines("batch_mixed_requests.jsonl"), expected: "batch_mixed_expected.jsonl", bytes: true },
  { name: "the arithmetic's every path", requests: lines("arithmetic_batch_requests.jsonl"), expected: "arithmetic_batch_expected.jsonl", bytes: true },
  { name: "the graded junction", requests: lines("graded_requests.jsonl"), expected: "graded_expected.jsonl", bytes: true },
  { name: "first batch", requests: lines("batch_requests.jsonl"), expected: "batch_expected.jsonl", bytes: false },
  { name: "hostile lines", requests: hostile, expected: "hostile_expected.jsonl", bytes: false },
];

for (const sample of samples) {
  test(`stored answers: ${sample.name}`, () => {
    const got = answers(sample.requests);
    const want = fs.readFileSync(path.join(data, sample.expected), "utf8");
    if (sample.bytes) {
      assert.deepEqual(Buffer.from(got, "utf8"), Buffer.from(want, "utf8"));
      return;
    }
    const g = got.split("\n").slice(0, -1);
    const w = want.split("\n").slice(0, -1);
    assert.equal(g.length, w.length);
    g.forEach((line, i) => assert.ok(holds(JSON.parse(line), JSON.parse(w[i])), `line ${i + 1}: ${line.slice(0, 200)}`));
  });
}

test("a line of bytes that are not UTF-8 gets the tool's answer", { skip: !calc && "KAVRELON_CALC not set" }, () => {
  const line = Buffer.concat([Buffer.from('{"kind":"pn","inputs":{"va":"'), Buffer.from([0xff, 0xc3, 0x28]), Buffer.from('"}}')]);
  const native = execFileSync(/** @type {string} */ (calc), ["batch"], { input: Buffer.concat([line, Buffer.from("\n")]) });
  assert.deepEqual(Buffer.concat([Buffer.from(kavrelon.batchBytes(new Uint8Array(line))), Buffer.from("\n")]), native);
});

test("every sample as the native tool answers it now", { skip: !calc && "KAVRELON_CALC not set" }, () => {
  for (const sample of samples) {
    const native = execFileSync(/** @type {string} */ (calc), ["batch"], { input: input(sample.requests), maxBuffer: 1 << 28 });
    assert.deepEqual(Buffer.from(answers(sample.requests), "utf8"), native, sample.name);
  }
});

// Sweeps: the module's CSV and JSON against `kavrelon-calc sweep`.
const sweeps = [
  { request: { kind: "pn" }, args: ["pn"], range: "-5:0.5:0.1", fit: "" },
  { request: { kind: "schottky", type: "p", inputs: { na: "3e17" } }, args: ["schottky", "--type", "p", "--na", "3e17"], range: "-4:1:0.25", fit: "" },
  { request: { kind: "schottky", inputs: { nd: "2e16", epsr: "12.9" } }, args: ["schottky", "--nd", "2e16", "--epsr", "12.9"], range: "0.5:-3:-0.5", fit: "-2:0" },
  { request: { kind: "pn", inputs: { epsr: "0" } }, args: ["pn", "--epsr", "0"], range: "-1:0:0.5", fit: "" },
];

for (const s of sweeps) {
  test(`sweep ${s.args.join(" ")} ${s.range} as the tool writes it`, { skip: !calc && "KAVRELON_CALC not set" }, () => {
    const fitFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kavrelon-fit-")), "fit.csv");
    const fitArgs = ["--fit", ...(s.fit ? ["--fit-range", s.fit] : [])];
    const run = (/** @type {string[]} */ extra) => {
      try {
        return execFileSync(/** @type {string} */ (calc), ["sweep", ...s.args, "--va", s.range, ...fitArgs, ...extra], {
          stdio: ["ignore", "pipe", "ignore"],
        }).toString("utf8");
      } catch (e) {
        return /** @type {any} */ (e).stdout.toString("utf8"); // a refused or failed point: exit 3 or 4
      }
    };
    assert.equal(kavrelon.sweepJson(s.request, s.range, { fit: true, fitRange: s.fit }) + "\n", run(["--format", "json"]));
    assert.equal(kavrelon.sweepCsv(), run(["--format", "csv", "--fit-out", fitFile]));
    assert.equal(kavrelon.fitCsv(), fs.readFileSync(fitFile, "utf8"));
    fs.rmSync(path.dirname(fitFile), { recursive: true, force: true });
  });
}

test("the Run's CSV as `kavrelon-calc --format csv` writes it", { skip: !calc && "KAVRELON_CALC not set" }, () => {
  for (const [request, args] of [
    [{ kind: "pn", inputs: { va: "-5" } }, ["pn", "--va", "-5"]],
    [{ kind: "schottky", type: "p", inputs: { va: "0.7" } }, ["schottky", "--type", "p", "--va", "0.7"]],
  ]) {
    kavrelon.run(request);
    let native;
    try {
      native = execFileSync(/** @type {string} */ (calc), [...args, "--format", "csv"], { stdio: ["ignore", "pipe", "ignore"] });
    } catch (e) {
      native = /** @type {any} */ (e).stdout;
    }
    assert.equal(kavrelon.runCsv(), native.toString("utf8"));
  }
});

// The diffusion potential from the doping and the profiles against `kavrelon-calc vbi` and `profile`.
const physics = [
  { request: { kind: "pn", inputs: { na: "1e17", nd: "1e16" } }, options: { ni_model: "neamen" }, args: ["pn", "--na", "1e17", "--nd", "1e16", "--ni-model", "neamen"] },
  { request: { kind: "pn", inputs: { na: "1e18", nd: "1e15" } }, options: { material: "gaas", temperature: "400" }, args: ["pn", "--na", "1e18", "--nd", "1e15", "--material", "gaas", "--temperature", "400"] },
  { request: { kind: "schottky", type: "p", inputs: { na: "1e16" } }, options: { barrier: "0.55", material: "ge" }, args: ["schottky", "--type", "p", "--na", "1e16", "--barrier", "0.55", "--material", "ge"] },
];
for (const p of physics) {
  test(`vbi and profile ${p.args.join(" ")} as the tool writes them`, { skip: !calc && "KAVRELON_CALC not set" }, () => {
    const tool = (/** @type {string[]} */ args) => {
      try {
        return execFileSync(/** @type {string} */ (calc), args, { stdio: ["ignore", "pipe", "ignore"] }).toString("utf8");
      } catch (e) {
        return /** @type {any} */ (e).stdout.toString("utf8");
      }
    };
    assert.equal(kavrelon.vbiJson(p.request, p.options) + "\n", tool(["vbi", ...p.args, "--format", "json"]));
    const va = { ...p.request, inputs: { ...p.request.inputs, va: "-2" } };
    assert.equal(
      kavrelon.profileJson(va, { ...p.options, from_doping: "true", points: "21" }) + "\n",
      tool(["profile", ...p.args, "--va", "-2", "--vbi-from-doping", "--points", "21", "--format", "json"]),
    );
  });
}

test("a range that is not valid is refused with the tool's reason", () => {
  const answer = kavrelon.sweep({ kind: "pn" }, "-5:0:0");
  assert.equal(answer.status, "invalid_request");
  assert.match(answer.error, /STEP/);
  assert.equal(kavrelon.sweepCsv(), "");
  assert.equal(kavrelon.fitCsv(), "");
});
