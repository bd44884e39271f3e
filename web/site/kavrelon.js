// @ts-check
// The Kavrelon core in WebAssembly, as a small typed API. Every call is
// synchronous and exact: the same texts, pixels, drawing and messages as the
// command-line tool's batch on x86-64.
//
//   const kavrelon = await loadKavrelon();
//   const run = kavrelon.run({ kind: "pn", inputs: { va: "-5" } });
//   run.results.capacitance_pF  // "3.86381183375753"

import createKavrelonCore from "./kavrelon-core.mjs";

/** @typedef {"pn" | "schottky"} KindName */
/**
 * @typedef {object} RunRequest
 * @property {KindName} kind
 * @property {string} [type] "n" or "p" for a kind with types
 * @property {Record<string, string>} [inputs] texts by input name; an input left out has its default text
 */
/**
 * A drawing operation: ["color", [r, g, b]], ["style", "solid"|"dot"|"dashdot"],
 * ["line", x1, y1, x2, y2], ["move", x, y], ["lineto", x, y], ["text", x, y, text],
 * ["rect", x1, y1, x2, y2].
 * @typedef {Array<any>} Stroke
 */
/** @typedef {{ kind: "cannot_compute" | "sqrt_domain_error" | "error", text: string }} RunMessage */
/**
 * Where a result text or a message came among the strokes: ["result", key, strokes] or
 * ["message", index into messages, strokes]; `strokes` strokes had been drawn by then.
 * @typedef {["result", string, number] | ["message", number, number]} RunStep
 */
/**
 * @typedef {object} RunAnswer
 * @property {KindName} kind
 * @property {string} [type]
 * @property {"ok" | "rejected" | "error" | "invalid_request"} status
 * @property {Record<string, string>} results the texts the Run wrote, by result key
 * @property {Record<string, number>} pixels
 * @property {RunMessage[]} messages in the order they came
 * @property {Stroke[]} drawing
 * @property {RunStep[]} steps
 * @property {string} [error] invalid_request only
 */
/**
 * @typedef {object} SweepPoint
 * @property {string} va
 * @property {"ok" | "rejected" | "error"} status
 * @property {Record<string, string>} results
 * @property {number | null} inv_c2_per_F2
 * @property {RunMessage[]} messages
 */
/**
 * @typedef {object} SweepAnswer
 * @property {string} [status] "invalid_request" only
 * @property {string} [error]
 * @property {KindName} kind
 * @property {Record<string, string>} inputs
 * @property {SweepPoint[]} points
 * @property {Record<string, any>} [fit]
 */
/**
 * @typedef {object} KindDescription
 * @property {KindName} name
 * @property {string} title
 * @property {{ name: string, label: string, radio: number }[]} types
 * @property {{ name: string, edit: number, default: string, unit: string, meaning: string, role: string, type: string | null }[]} inputs
 * @property {{ key: string, edit: number, label: string, unit: string, role: string }[]} results
 * @property {string[]} pixels
 */

export class Kavrelon {
  /** @param {any} core the instantiated module */
  constructor(core) {
    this.core = core;
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder("utf-8", { fatal: false });
  }

  /**
   * Calls an entry with its texts copied into the module's memory, and
   * returns the answer's bytes (a view into that memory, valid until the
   * next call).
   * @param {string} entry
   * @param {(Uint8Array | number)[]} args texts (UTF-8 bytes) and numbers, in order
   * @returns {Uint8Array}
   */
  callBytes(entry, args) {
    const core = this.core;
    const pointers = [];
    const flat = [];
    try {
      for (const arg of args) {
        if (typeof arg === "number") {
          flat.push(arg);
          continue;
        }
        const at = core._malloc(arg.length || 1);
        pointers.push(at);
        core.HEAPU8.set(arg, at);
        flat.push(at, arg.length);
      }
      const at = core[entry](...flat);
      const size = core._kavrelon_answer_size();
      return core.HEAPU8.subarray(at, at + size);
    } finally {
      for (const at of pointers) core._free(at);
    }
  }

  /**
   * @param {string} entry
   * @param {(string | number)[]} args
   * @returns {string}
   */
  call(entry, args) {
    const bytes = this.callBytes(entry, args.map((a) => (typeof a === "string" ? this.encoder.encode(a) : a)));
    return this.decoder.decode(bytes);
  }

  /**
   * The answer `kavrelon-calc batch` gives to one request line.
   * @param {string} line
   * @returns {string}
   */
  batch(line) {
    return this.call("_kavrelon_batch", [line]);
  }

  /**
   * The same for a line of any bytes (not necessarily UTF-8): the answer's bytes.
   * @param {Uint8Array} line
   * @returns {Uint8Array}
   */
  batchBytes(line) {
    return this.callBytes("_kavrelon_batch", [line]).slice();
  }

  /**
   * One Run, with the order of its steps.
   * @param {RunRequest} request
   * @param {string} [separator] the decimal separator of entry and display, "." or ","
   * @returns {RunAnswer}
   */
  run(request, separator = ".") {
    return JSON.parse(this.call("_kavrelon_run", [JSON.stringify(request), separator.charCodeAt(0)]));
  }

  /**
   * The last Run as `kavrelon-calc --format csv` writes it ("" if none).
   * @returns {string}
   */
  runCsv() {
    return this.call("_kavrelon_run_csv", []);
  }

  /**
   * A voltage sweep over FROM:TO:STEP with the request's other inputs, and
   * the Mott–Schottky fit when asked (over A:B, or Va <= 0 when fitRange is "").
   * @param {RunRequest} request
   * @param {string} range
   * @param {{ fit?: boolean, fitRange?: string, separator?: string }} [options]
   * @returns {SweepAnswer}
   */
  sweep(request, range, options = {}) {
    return JSON.parse(this.sweepJson(request, range, options));
  }

  /**
   * The same as the text `kavrelon-calc sweep --format json` writes (without
   * its newline).
   * @param {RunRequest} request
   * @param {string} range
   * @param {{ fit?: boolean, fitRange?: string, separator?: string }} [options]
   * @returns {string}
   */
  sweepJson(request, range, options = {}) {
    const { fit = true, fitRange = "", separator = "." } = options;
    return this.call("_kavrelon_sweep", [JSON.stringify(request), range, fit ? 1 : 0, fitRange, separator.charCodeAt(0)]);
  }

  /**
   * The last sweep's rows as `kavrelon-calc sweep --format csv` writes them ("" if none).
   * @returns {string}
   */
  sweepCsv() {
    return this.call("_kavrelon_sweep_csv", []);
  }

  /**
   * The last sweep's fit as `kavrelon-calc sweep --fit-out FILE` writes it in
   * CSV: a header row and one row ("" if there is none).
   * @returns {string}
   */
  fitCsv() {
    return this.call("_kavrelon_fit_csv", []);
  }

  /**
   * The diffusion potential from the doping (the request's densities) and
   * the temperature, as `kavrelon-calc vbi --format json` writes it.
   * @param {RunRequest} request
   * @param {{ material?: string, temperature?: string, ni_model?: string, barrier?: string, work_function?: string }} [options]
   * @param {string} [separator]
   * @returns {Record<string, any>}
   */
  vbi(request, options = {}, separator = ".") {
    return JSON.parse(this.vbiJson(request, options, separator));
  }

  /**
   * The charge density, field, potential and band edges across the Run's
   * layers, as `kavrelon-calc profile --format json` writes them; the options
   * as vbi's, with from_doping: "true", points and range (nm, "A:B").
   * @param {RunRequest} request
   * @param {Record<string, string>} [options]
   * @param {string} [separator]
   * @returns {Record<string, any>}
   */
  profile(request, options = {}, separator = ".") {
    return JSON.parse(this.profileJson(request, options, separator));
  }

  /**
   * The same as its text.
   * @param {RunRequest} request
   * @param {Record<string, string>} [options]
   * @param {string} [separator]
   * @returns {string}
   */
  profileJson(request, options = {}, separator = ".") {
    return this.call("_kavrelon_profile", [JSON.stringify(request), JSON.stringify(options), separator.charCodeAt(0)]);
  }

  /**
   * The same as vbi's text.
   * @param {RunRequest} request
   * @param {Record<string, string>} [options]
   * @param {string} [separator]
   * @returns {string}
   */
  vbiJson(request, options = {}, separator = ".") {
    return this.call("_kavrelon_vbi", [JSON.stringify(request), JSON.stringify(options), separator.charCodeAt(0)]);
  }

  /** @returns {{ name: string, label: string, eps_r: number, ni_models: { name: string, ni300: number, source: string }[] }[]} */
  materials() {
    return JSON.parse(this.call("_kavrelon_materials", []));
  }

  /** @returns {KindDescription[]} */
  kinds() {
    return JSON.parse(this.call("_kavrelon_kinds", []));
  }

  /** @returns {string} */
  version() {
    return this.call("_kavrelon_version", []);
  }
}

/**
 * Loads the module: in a page from beside this file; in node from the bytes
 * given (`wasmBinary`).
 * @param {{ wasmBinary?: Uint8Array }} [options]
 * @returns {Promise<Kavrelon>}
 */
export async function loadKavrelon(options = {}) {
  const core = await createKavrelonCore(options.wasmBinary ? { wasmBinary: options.wasmBinary } : {});
  return new Kavrelon(core);
}
