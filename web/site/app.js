// @ts-check
// The page: both analysis windows with their fields, default texts, units
// and labels, Run, Clear and the legend; the Run replayed in its own order
// (results, drawing and messages as the window shows them, a failing Run
// ending where it failed); and the panels beyond the windows: the
// applied-voltage slider, the voltage sweep with its plots and fit, the
// downloads and the copy of the results.

import { loadKavrelon } from "./kavrelon.js";
import layouts from "./window-texts.js";
import { Surface, drawableRegion } from "./surface.js";
import { plot } from "./plot.js";

/** The caption of the error dialog and of the square root's box (the program's name). */
const PROGRAM = "kavrelon";

/**
 * The decimal separator of the first language that has one: "," or "."
 * (a full stop for any other).
 * @param {readonly string[]} languages
 */
export function localeSeparator(languages) {
  for (const language of languages) {
    try {
      const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === "decimal");
      if (part) return part.value === "," ? "," : ".";
    } catch {
      // an unknown language tag: the next one
    }
  }
  return ".";
}

const languages = navigator.languages?.length ? navigator.languages : [navigator.language || "ja"];
const separator = localeSeparator(languages);
const japanese = languages[0].toLowerCase().startsWith("ja");

/**
 * A text that can be a number shown with the page's separator; any other
 * text as it is (as the windows show their designed texts).
 * @param {string} text
 */
export function withSeparator(text, sep = separator) {
  let separators = 0;
  for (const c of text) {
    if (c === "." || c === sep) ++separators;
    else if (!/[0-9+\-eE ]/.test(c)) return text;
  }
  return separators === 1 ? text.replace(".", sep) : text;
}

// ---------------------------------------------------------------------------
// The two analyses, as rows: which controls of the window's layout the page
// shows, in the window's order.

/**
 * @typedef {object} Analysis
 * @property {"pn" | "schottky"} kind
 * @property {any} layout
 * @property {string} radio the diode-type button of this kind
 * @property {string | null} typeGroup
 * @property {[string, string, string | null][]} inputs label, edit box, unit label
 * @property {[string, [string, string, string][]][]} results heading, then label, edit box, unit label
 * @property {string} legend the legend panel
 * @property {number} clearExtent Clear's rectangle
 */

/** @type {Analysis[]} */
const ANALYSES = [
  {
    kind: "pn",
    layout: layouts.pn,
    radio: "RadioButton1",
    typeGroup: null,
    inputs: [
      ["Label1", "Edit1", "Label2"],
      ["Label3", "Edit2", null],
      ["Label4", "Edit3", "Label5"],
      ["Label6", "Edit4", "Label8"],
      ["Label7", "Edit5", "Label9"],
      ["Label11", "Edit6", "Label10"],
    ],
    results: [
      ["Label12", [["Label13", "Edit7", "Label21"], ["Label14", "Edit10", "Label22"], ["Label15", "Edit11", "Label23"]]],
      [
        "Label16",
        [["Label17", "Edit12", "Label24"], ["Label18", "Edit13", "Label25"], ["Label19", "Edit8", "Label26"], ["Label20", "Edit9", "Label27"]],
      ],
    ],
    legend: "Panel4",
    clearExtent: 700,
  },
  {
    kind: "schottky",
    layout: layouts.schottky,
    radio: "RadioButton2",
    typeGroup: "GroupBox2",
    inputs: [
      ["Label1", "Edit1", "Label2"],
      ["Label3", "Edit2", "Label4"],
      ["Label5", "Edit3", null],
      ["Label6", "Edit4", "Label7"],
      ["Label10", "Edit6", "Label7"],
      ["Label8", "Edit5", "Label9"],
    ],
    results: [
      ["Label12", [["Label13", "Edit7", "Label17"]]],
      ["Label14", [["Label15", "Edit8", "Label18"], ["Label16", "Edit9", "Label19"]]],
    ],
    legend: "Panel5",
    clearExtent: 600,
  },
];

/** The panels under each analysis, in order: a title and what builds it; a
 * further panel is one more row here. */
const PANELS = [
  { id: "physics", title: "物性値から：拡散電位、電界・電荷、空乏層内の分布", build: buildPhysics },
  { id: "slider", title: "印加電圧スライダー", build: buildSlider },
  { id: "sweep", title: "電圧掃引（C–V・1/C²–V とモット・ショットキーのフィット）", build: buildSweep },
  { id: "files", title: "保存とコピー", build: buildFiles },
];

// ---------------------------------------------------------------------------
// Small DOM helpers.

/**
 * @param {string} tag
 * @param {Record<string, any>} [attrs]
 * @param {(Node | string)[]} [children]
 */
function h(tag, attrs = {}, children = []) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v === false || v === null || v === undefined) continue;
    if (k.startsWith("on")) e.addEventListener(k.slice(2), v);
    else if (k === "text") e.textContent = v;
    else e.setAttribute(k, v === true ? "" : String(v));
  }
  e.append(...children);
  return e;
}

/**
 * A caption with its mnemonic ("実行(&R)"): the text with the letter
 * underlined, and the letter.
 * @param {string} caption
 */
function mnemonic(caption) {
  const at = caption.indexOf("&");
  if (at < 0 || at + 1 >= caption.length) return { nodes: [caption], key: null };
  return {
    nodes: [caption.slice(0, at), h("u", { text: caption[at + 1] }), caption.slice(at + 2)],
    key: caption[at + 1].toLowerCase(),
  };
}

/**
 * A button from a window's button or menu caption; its mnemonic letter
 * with Alt presses it (see the keydown handler in start()).
 * @param {string} caption
 * @param {Record<string, any>} attrs
 */
function button(caption, attrs = {}) {
  const m = mnemonic(caption);
  return h("button", { type: "button", "data-mnemonic": m.key, "aria-keyshortcuts": m.key ? `Alt+${m.key.toUpperCase()}` : null, ...attrs }, m.nodes);
}

/** @param {Blob} blob @param {string} name */
function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = h("a", { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ---------------------------------------------------------------------------
// Message boxes, in the page: modal, one at a time, in the order they come.

const messageBox = h("dialog", { class: "message", id: "message-box", "aria-labelledby": "message-caption" }, [
  h("div", { class: "caption", id: "message-caption" }),
  h("div", { class: "body" }, [h("span", { class: "icon", "aria-hidden": "true" }), h("p", { class: "text", id: "message-text" })]),
  h("form", { method: "dialog", class: "buttons" }, [h("button", { value: "ok", text: "OK", class: "ok" })]),
]);

/**
 * Shows a message box and resolves when it is closed.
 * @param {{ caption: string, text: string, stop: boolean }} message
 * @returns {Promise<void>}
 */
function showMessage({ caption, text, stop }) {
  const caption_ = /** @type {HTMLElement} */ (messageBox.querySelector(".caption"));
  caption_.textContent = caption;
  /** @type {HTMLElement} */ (messageBox.querySelector(".text")).textContent = text;
  messageBox.classList.toggle("stop", stop);
  // How many boxes have been shown: a reader can tell the next box from this one.
  messageBox.dataset.shown = String(Number(messageBox.dataset.shown ?? 0) + 1);
  const dialog = /** @type {HTMLDialogElement} */ (messageBox);
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(), { once: true });
    dialog.showModal();
    /** @type {HTMLElement} */ (dialog.querySelector(".ok")).focus();
  });
}

/** How each message of a Run is shown. @param {{ kind: string, text: string }} m */
function boxOf(m) {
  if (m.kind === "cannot_compute") return { caption: "注意", text: m.text, stop: false };
  return { caption: PROGRAM, text: m.text, stop: true };
}

// ---------------------------------------------------------------------------
// One analysis window in the page.

class AnalysisView {
  /**
   * @param {Analysis} analysis
   * @param {import("./kavrelon.js").KindDescription} description
   * @param {import("./kavrelon.js").Kavrelon} kavrelon
   */
  constructor(analysis, description, kavrelon) {
    this.a = analysis;
    this.d = description;
    this.kavrelon = kavrelon;
    this.controls = analysis.layout.controls;
    this.busy = false;
    /** @type {import("./kavrelon.js").RunRequest | null} the request of the last Run since Clear */
    this.last = null;
    /** @type {Record<string, HTMLInputElement>} */
    this.fields = {};
    this.type = description.types.length ? description.types[0].name : null;
    /** @type {((answer: any) => void) | null} what a panel does after each Run */
    this.afterRun = null;

    const [width, height] = analysis.layout.size;
    const controlsOf = (/** @type {boolean} */ legend) =>
      Object.entries(this.controls)
        .filter(([name, c]) => c.parent === null && c.rect && (legend || name !== analysis.legend))
        .map(([, c]) => c.rect);
    this.surface = new Surface(
      width,
      height,
      { legend: drawableRegion(width, height, controlsOf(true)), results: drawableRegion(width, height, controlsOf(false)) },
      analysis.layout.caption,
    );
    this.element = this.build();
  }

  /** @param {string} name */
  text(name) {
    return this.controls[name]?.text ?? "";
  }

  /** The input of the kind read from an edit box. @param {string} edit */
  inputOf(edit) {
    const number = Number(edit.replace("Edit", ""));
    return this.d.inputs.find((i) => i.edit === number);
  }

  /** @param {string} edit */
  resultOf(edit) {
    const number = Number(edit.replace("Edit", ""));
    return this.d.results.find((r) => r.edit === number);
  }

  build() {
    const id = (/** @type {string} */ name) => `${this.a.kind}-${name}`;
    const section = h("section", { class: "analysis", id: `analysis-${this.a.kind}`, "data-kind": this.a.kind, "aria-labelledby": id("caption") });
    section.append(h("h2", { id: id("caption"), text: this.a.layout.caption }));

    const form = h("form", { class: "inputs", onsubmit: (/** @type {Event} */ e) => (e.preventDefault(), this.run()) });
    if (this.a.typeGroup) {
      const group = h("fieldset", { class: "types" }, [h("legend", { text: this.text(this.a.typeGroup) })]);
      for (const t of this.d.types) {
        const radio = `RadioButton${t.radio}`;
        const input = /** @type {HTMLInputElement} */ (
          h("input", { type: "radio", name: id("type"), id: id(radio), value: t.name, checked: t.name === this.type, "data-control": radio })
        );
        input.addEventListener("change", () => input.checked && this.chooseType(t.name));
        group.append(h("label", { for: id(radio) }, [input, " ", this.text(radio)]));
      }
      form.append(group);
    }
    const grid = h("div", { class: "fields" });
    for (const [label, edit, unit] of this.a.inputs) {
      const input = this.inputOf(edit);
      const field = /** @type {HTMLInputElement} */ (
        h("input", {
          type: "text",
          id: id(edit),
          "data-control": edit,
          "data-input": input?.name,
          value: withSeparator(this.text(edit)),
          autocomplete: "off",
          spellcheck: "false",
          autocapitalize: "off",
          title: japanese ? null : input?.meaning,
        })
      );
      this.fields[edit] = field;
      const row = h("div", { class: "field", "data-type": input?.type ?? null }, [
        h("label", { for: id(edit), id: id(label), text: this.text(label) }),
        field,
        h("span", { class: "unit", text: unit ? this.text(unit) : "" }),
      ]);
      grid.append(row);
    }
    form.append(grid);
    const panel = this.controls.Button1.parent;
    const buttons = h("div", { class: "buttons" });
    this.runButton = button(this.text("Button1"), { id: id("Button1"), type: "submit", "data-control": "Button1" });
    this.clearButton = button(this.text("Button2"), { id: id("Button2"), "data-control": "Button2", onclick: () => this.clear() });
    this.detailsButton = button(this.text("Button3"), { id: id("Button3"), "data-control": "Button3", onclick: () => this.showLegend(false) });
    this.legendButton = button(this.text("Button5"), { id: id("Button5"), "data-control": "Button5", hidden: true, onclick: () => this.showLegend(true) });
    buttons.append(this.runButton, this.clearButton, this.detailsButton, this.legendButton);
    buttons.dataset.panel = panel;
    form.append(buttons);

    const figure = h("figure", { class: "diagram", id: id("diagram") }, [this.surface.svg]);

    this.legendPanel = h("div", { class: "legend", id: id(this.a.legend), "data-control": this.a.legend });
    const legendLabels = Object.entries(this.controls).filter(([, c]) => c.parent === this.a.legend && c.class === "QLabel");
    legendLabels.forEach(([name, c], i) => this.legendPanel.append(h(i === 0 ? "h3" : "p", { "data-control": name, text: c.text })));

    this.resultsPanel = h("div", { class: "results", id: id("results"), hidden: true });
    for (const [heading, rows] of this.a.results) {
      const group = h("fieldset", { class: "result-group" }, [h("legend", { text: this.text(heading) })]);
      for (const [label, edit, unit] of rows) {
        const result = this.resultOf(edit);
        const field = /** @type {HTMLInputElement} */ (
          h("input", { type: "text", id: id(edit), "data-control": edit, "data-result": result?.key, autocomplete: "off", spellcheck: "false", title: japanese ? null : result?.label })
        );
        this.fields[edit] = field;
        group.append(h("div", { class: "field" }, [h("label", { for: id(edit), text: this.text(label) }), field, h("span", { class: "unit", text: this.text(unit) })]));
      }
      this.resultsPanel.append(group);
    }

    const window = h("div", { class: "window" }, [form, figure, h("div", { class: "lower" }, [this.legendPanel, this.resultsPanel])]);
    section.append(window);
    this.status = h("p", { class: "status", role: "status", "aria-live": "polite", id: id("status") });
    section.append(this.status);
    for (const p of PANELS) {
      const body = h("div", { class: "panel-body" });
      section.append(h("section", { class: `panel panel-${p.id}`, id: id(`panel-${p.id}`) }, [h("h3", { text: p.title }), body]));
      p.build(this, body);
    }
    this.updateTypeRows();
    return section;
  }

  /** @param {string} type */
  chooseType(type) {
    this.type = type;
    this.updateTypeRows();
  }

  updateTypeRows() {
    for (const row of this.element?.querySelectorAll(".field[data-type]") ?? []) {
      const t = /** @type {HTMLElement} */ (row).dataset.type;
      /** @type {HTMLElement} */ (row).hidden = t !== "" && t !== undefined && t !== this.type;
    }
  }

  /** @param {boolean} shown */
  showLegend(shown) {
    this.legendPanel.hidden = !shown;
    this.resultsPanel.hidden = shown;
    this.detailsButton.hidden = !shown;
    this.legendButton.hidden = shown;
    this.surface.setState(shown ? "legend" : "results");
    (shown ? this.detailsButton : this.legendButton).focus();
  }

  /**
   * The Run's request from the fields as they stand: the inputs the chosen
   * type reads (the density of the other type is no part of it).
   */
  request() {
    /** @type {Record<string, string>} */
    const inputs = {};
    for (const [, edit] of this.a.inputs) {
      const input = this.inputOf(edit);
      if (input && (!input.type || input.type === this.type)) inputs[input.name] = this.fields[edit].value;
    }
    /** @type {import("./kavrelon.js").RunRequest} */
    const request = { kind: this.a.kind, inputs };
    if (this.type) request.type = this.type;
    return request;
  }

  /** @param {string} key @param {string} text */
  setResult(key, text) {
    const result = this.d.results.find((r) => r.key === key);
    if (result) this.fields[`Edit${result.edit}`].value = text;
  }

  /**
   * Run: the Run's steps in their order, each message box waited for, the
   * drawing up to each step done before it.
   */
  async run() {
    if (this.busy) return;
    this.busy = true;
    try {
      const request = this.request();
      const answer = this.kavrelon.run(request, separator);
      this.last = request;
      this.status.textContent = "";
      this.surface.beginRun();
      let drawn = 0;
      for (const [what, which, strokes] of answer.steps) {
        drawn = this.surface.draw(answer.drawing, drawn, strokes);
        if (what === "result") this.setResult(/** @type {string} */ (which), answer.results[which]);
        else await showMessage(boxOf(answer.messages[/** @type {number} */ (which)]));
      }
      this.surface.draw(answer.drawing, drawn, answer.drawing.length);
      this.afterRun?.(answer);
    } finally {
      this.busy = false;
    }
  }

  /**
   * A Run for the slider: the diagram drawn afresh, the results written,
   * and the messages in the status line instead of boxes.
   * @returns {import("./kavrelon.js").RunAnswer}
   */
  redraw() {
    const request = this.request();
    const answer = this.kavrelon.run(request, separator);
    this.last = request;
    this.surface.reset();
    this.surface.beginRun();
    for (const [what, which] of answer.steps) if (what === "result") this.setResult(/** @type {string} */ (which), answer.results[which]);
    this.surface.draw(answer.drawing, 0, answer.drawing.length);
    this.status.textContent = answer.messages.map((m) => m.text).join(" ");
    this.afterRun?.(answer);
    return answer;
  }

  clear() {
    if (this.busy) return;
    this.surface.clearCommand(this.a.clearExtent);
    for (const [, rows] of this.a.results) for (const [, edit] of rows) this.fields[edit].value = "";
    this.last = null;
    this.status.textContent = "";
  }

  /**
   * The inputs and the type the last Run read with that Run's results, as
   * tab-separated label, value and unit lines; after Clear (or before any
   * Run) the inputs as they stand and no results.
   */
  resultsText() {
    const lines = [];
    const last = this.last;
    if (this.a.typeGroup) {
      const type = last?.type ?? this.type;
      const radio = this.d.types.find((t) => t.name === type)?.radio;
      lines.push([this.text(this.a.typeGroup), this.text(`RadioButton${radio}`), ""]);
    }
    const type = last ? last.type ?? null : this.type;
    for (const [label, edit, unit] of this.a.inputs) {
      const input = this.inputOf(edit);
      if (input?.type && input.type !== type) continue;
      const value = last ? last.inputs?.[input?.name ?? ""] ?? "" : this.fields[edit].value;
      lines.push([this.text(label), withSeparator(value), unit ? this.text(unit) : ""]);
    }
    for (const [heading, rows] of this.a.results)
      for (const [label, edit, unit] of rows)
        lines.push([`${this.text(heading)}：${this.text(label)}`, last ? this.fields[edit].value : "", this.text(unit)]);
    return lines.map((l) => l.map(cell).join("\t") + "\n").join("");
  }
}

/**
 * A cell of the copied lines as it may stand between tabs: a control
 * character in it (a tab or line break pasted into a field among them) would
 * split the lines and columns, so each is shown by its picture instead
 * (U+2400 + its code, U+2421 for DEL; U+FFFD for the C1 controls, which have
 * none), as the windows copy them.
 * @param {string} text
 */
function cell(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => {
    const u = c.charCodeAt(0);
    return u < 0x20 ? String.fromCharCode(0x2400 + u) : u === 0x7f ? "\u2421" : "\ufffd";
  });
}

// ---------------------------------------------------------------------------
// Panels beyond the windows.

/** Hundredths of a volt as a text with the page's separator. @param {number} n */
function voltsText(n) {
  const sign = n < 0 ? "-" : "";
  const a = Math.abs(n);
  const whole = Math.floor(a / 100);
  const rest = a % 100;
  return rest === 0 ? `${sign}${whole}` : `${sign}${whole}${separator}${String(rest).padStart(2, "0").replace(/0$/, "")}`;
}

/** A field's text as a number for the slider's limits (NaN if none). @param {string} text */
function looseNumber(text) {
  const t = text.trim().replace(",", ".");
  return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
}

/** @param {AnalysisView} view @param {HTMLElement} body */
function buildSlider(view, body) {
  const vaEdit = view.a.inputs.find(([, e]) => view.inputOf(e)?.role === "applied_voltage")?.[1] ?? "";
  const vbiEdit = view.a.inputs.find(([, e]) => view.inputOf(e)?.name === "vbi")?.[1] ?? "";
  const va = view.fields[vaEdit];
  const id = `${view.a.kind}-slider`;
  const slider = /** @type {HTMLInputElement} */ (h("input", { type: "range", id, step: 1, "aria-describedby": `${id}-value` }));
  const value = h("output", { id: `${id}-value`, for: id });
  const play = /** @type {HTMLButtonElement} */ (h("button", { type: "button", class: "play", "aria-pressed": "false", text: "▶ 順方向 ⇄ 逆方向" }));
  body.append(
    h("div", { class: "slider-row" }, [h("label", { for: id, text: view.text(labelOf(view, vaEdit)) }), slider, value, h("span", { class: "unit", text: "V" }), play]),
    h("p", { class: "hint", text: "動かすと、その印加電圧で計算し直してバンド図を描き直します。" }),
  );

  const limits = () => {
    const vbi = looseNumber(view.fields[vbiEdit].value);
    const now = looseNumber(va.value);
    const max = Number.isFinite(vbi) ? Math.ceil(vbi * 100) - 1 : 100;
    const min = Math.min(-500, Number.isFinite(now) ? Math.floor(now * 100) : -500, max - 1);
    slider.min = String(min);
    slider.max = String(max);
    if (Number.isFinite(now)) slider.value = String(Math.max(min, Math.min(max, Math.round(now * 100))));
    value.textContent = voltsText(Number(slider.value));
  };
  limits();
  view.fields[vbiEdit].addEventListener("change", limits);
  va.addEventListener("change", limits);

  const step = () => {
    const start = performance.now();
    va.value = voltsText(Number(slider.value));
    value.textContent = va.value;
    view.redraw();
    timings.slider.push(performance.now() - start);
    if (timings.slider.length > 1000) timings.slider.shift();
  };
  slider.addEventListener("input", step);

  let frame = 0;
  let direction = -1;
  let lastTime = 0;
  const animate = (/** @type {number} */ time) => {
    const dt = lastTime ? time - lastTime : 16;
    lastTime = time;
    const n = Number(slider.value) + direction * Math.max(1, Math.round(dt / 8));
    const [min, max] = [Number(slider.min), Number(slider.max)];
    if (n <= min || n >= max) direction = -direction;
    slider.value = String(Math.max(min, Math.min(max, n)));
    step();
    frame = requestAnimationFrame(animate);
  };
  play.addEventListener("click", () => {
    if (frame) {
      cancelAnimationFrame(frame);
      frame = 0;
      play.setAttribute("aria-pressed", "false");
    } else {
      lastTime = 0;
      frame = requestAnimationFrame(animate);
      play.setAttribute("aria-pressed", "true");
    }
  });
}

/** The label beside an input's edit box. @param {AnalysisView} view @param {string} edit */
function labelOf(view, edit) {
  const row = view.a.inputs.find(([, e]) => e === edit);
  return row ? row[0] : "";
}

// ---------------------------------------------------------------------------
// The physics beyond the windows: the diffusion potential from the doping
// and the temperature, the field, charge and drops of every Run, and the
// profiles across the depletion layers.

/** Labels of the values the tool computes, by key; a key without one shows as it is. */
const PHYSICS_LABELS = {
  material: ["材料", ""],
  temperature_K: ["温度", "K"],
  ni_model: ["真性キャリア密度の出典", ""],
  ni300_cm3: ["nᵢ（300 K）", "cm⁻³"],
  ni_cm3: ["nᵢ（この温度）", "cm⁻³"],
  eg_eV: ["バンドギャップ Eg", "eV"],
  kT_q_V: ["熱電圧 kT/q", "V"],
  nc_cm3: ["伝導帯の有効状態密度 Nc", "cm⁻³"],
  nv_cm3: ["価電子帯の有効状態密度 Nv", "cm⁻³"],
  na_cm3: ["アクセプタ密度", "cm⁻³"],
  nd_cm3: ["ドナー密度", "cm⁻³"],
  barrier_V: ["障壁の高さ ΦB", "V"],
  vbi_V: ["拡散電位 Vbi", "V"],
  emax0_V_per_cm: ["熱平衡状態：最大電界", "V/cm"],
  charge0_C_per_cm2: ["熱平衡状態：単位面積の電荷", "C/cm²"],
  capacitance_area0_F_per_cm2: ["熱平衡状態：単位面積の容量", "F/cm²"],
  drop_p0_V: ["熱平衡状態：ｐ領域の電位降下", "V"],
  drop_n0_V: ["熱平衡状態：ｎ領域の電位降下", "V"],
  emax_bias_V_per_cm: ["電圧印加時：最大電界", "V/cm"],
  charge_bias_C_per_cm2: ["電圧印加時：単位面積の電荷", "C/cm²"],
  capacitance_area_bias_F_per_cm2: ["電圧印加時：単位面積の容量", "F/cm²"],
  drop_p_bias_V: ["電圧印加時：ｐ領域の電位降下", "V"],
  drop_n_bias_V: ["電圧印加時：ｎ領域の電位降下", "V"],
};

/** Values as a list of label and text. @param {HTMLElement} list @param {Record<string, any>} values */
function showValues(list, values) {
  list.replaceChildren();
  for (const [key, value] of Object.entries(values)) {
    if (typeof value !== "string" || key === "ni_source" || key === "barrier_from") continue;
    const [label, unit] = PHYSICS_LABELS[/** @type {keyof typeof PHYSICS_LABELS} */ (key)] ?? [key, ""];
    list.append(h("dt", { text: label }), h("dd", { "data-key": key, text: `${value} ${unit}`.trim() }));
  }
}

/** @param {AnalysisView} view @param {HTMLElement} body */
function buildPhysics(view, body) {
  const id = (/** @type {string} */ n) => `${view.a.kind}-physics-${n}`;
  const materials = view.kavrelon.materials();
  const material = /** @type {HTMLSelectElement} */ (h("select", { id: id("material") }, materials.map((m) => h("option", { value: m.name, text: m.label }))));
  const model = /** @type {HTMLSelectElement} */ (h("select", { id: id("ni-model") }));
  const models = () =>
    model.replaceChildren(
      ...(materials.find((m) => m.name === material.value)?.ni_models ?? []).map((n) =>
        h("option", { value: n.name, text: `${n.name}（${String(n.ni300).replace(".", separator)} cm⁻³）`, title: n.source }),
      ),
    );
  material.addEventListener("change", models);
  models();
  const temperature = /** @type {HTMLInputElement} */ (h("input", { type: "text", id: id("temperature"), value: "300", autocomplete: "off" }));
  const schottky = view.d.types.length > 0;
  const barrier = /** @type {HTMLInputElement} */ (h("input", { type: "text", id: id("barrier"), value: withSeparator("0.8"), autocomplete: "off" }));
  const fromDoping = /** @type {HTMLInputElement} */ (h("input", { type: "checkbox", id: id("from-doping") }));
  const row = (/** @type {string} */ label, /** @type {HTMLElement} */ field, unit = "") =>
    h("div", { class: "field" }, [h("label", { for: field.id, text: label }), field, h("span", { class: "unit", text: unit })]);
  const compute = button("拡散電位を計算(&V)", { id: id("vbi") });
  const use = /** @type {HTMLButtonElement} */ (button("拡散電位欄に入れる", { id: id("use"), disabled: true }));
  const draw = button("分布を描く(&P)", { id: id("profile") });
  const message = h("p", { class: "physics-message", role: "status", id: id("message") });
  const vbiList = h("dl", { class: "fit", id: id("vbi-values") });
  const layerList = h("dl", { class: "fit", id: id("depletion") });
  const plots = h("div", { class: "plots", id: id("plots") });
  body.append(
    h("div", { class: "fields physics-fields" }, [
      row("材料", material),
      row("温度", temperature, "K"),
      row("nᵢ の値", model),
      ...(schottky ? [row("障壁の高さ ΦB", barrier, "V")] : []),
      h("div", { class: "field" }, [h("label", { for: fromDoping.id }, [fromDoping, " 分布は拡散電位もドーピングから"]), h("span"), h("span")]),
    ]),
    h("div", { class: "buttons" }, [compute, use, draw]),
    message,
    vbiList,
    h("h4", { text: "最後の実行の空乏層：最大電界、電荷、電位降下" }),
    layerList,
    plots,
  );

  const options = () => {
    /** @type {Record<string, string>} */
    const o = { material: material.value, temperature: temperature.value, ni_model: model.value };
    if (schottky) o.barrier = barrier.value;
    return o;
  };
  let vbiText = "";
  compute.addEventListener("click", () => {
    const answer = view.kavrelon.vbi(view.request(), options(), separator);
    vbiList.replaceChildren();
    if (answer.status !== "ok") {
      message.textContent = answer.error ?? "";
      use.disabled = true;
      return;
    }
    const values = answer.vbi_from_doping;
    showValues(vbiList, values);
    vbiText = values.vbi_V;
    message.textContent = (values.warnings ?? []).join(" ");
    use.disabled = false;
  });
  use.addEventListener("click", () => {
    const vbi = view.a.inputs.find(([, e]) => view.inputOf(e)?.name === "vbi")?.[1];
    if (vbi && vbiText) {
      view.fields[vbi].value = vbiText;
      view.fields[vbi].dispatchEvent(new Event("change"));
    }
  });
  draw.addEventListener("click", () => {
    const answer = view.kavrelon.profile(view.request(), { ...options(), from_doping: fromDoping.checked ? "true" : "false" }, separator);
    plots.replaceChildren();
    if (answer.status !== "ok") {
      message.textContent = answer.error ?? answer.messages?.map((/** @type {{ text: string }} */ m) => m.text).join(" ") ?? "";
      return;
    }
    message.textContent = "";
    const columns = /** @type {string[]} */ (answer.columns);
    const at = (/** @type {string} */ name) => columns.indexOf(name);
    const rows = /** @type {number[][]} */ (answer.rows);
    const va = looseNumber(view.request().inputs?.va ?? "0");
    const forward = view.a.kind === "pn" ? va >= 0 : va > 0;
    const bias = forward ? "#ff0000" : "#0000ff";
    const series = (/** @type {string} */ name, /** @type {string} */ colour) => ({ name, colour, points: rows.map((r) => [r[0], r[at(name)]]) });
    const charts = [
      ["電荷密度 ρ [C/cm³]", "rho0_C_per_cm3", "rho_bias_C_per_cm3"],
      ["電界 E [V/cm]", "field0_V_per_cm", "field_bias_V_per_cm"],
      ["電位 φ [V]", "potential0_V", "potential_bias_V"],
    ];
    for (const [label, zero, biased] of charts)
      plots.append(
        h("figure", { class: "plot", "data-plot": zero }, [
          plot({ title: label, xLabel: "位置 x [nm]", yLabel: label, points: [], curves: [series(zero, "#000000"), series(biased, bias)], separator }),
        ]),
      );
    plots.append(
      h("figure", { class: "plot", "data-plot": "bands" }, [
        plot({
          title: "バンド端 [eV]",
          xLabel: "位置 x [nm]",
          yLabel: "Ec, Ev [eV]",
          points: [],
          curves: [series("ec0_eV", "#000000"), series("ev0_eV", "#000000"), series("ec_bias_eV", bias), series("ev_bias_eV", bias)],
          separator,
        }),
      ]),
    );
  });
  view.afterRun = (/** @type {import("./kavrelon.js").RunAnswer & { depletion?: Record<string, string> }} */ answer) =>
    showValues(layerList, answer.depletion ?? {});
}

/** @param {AnalysisView} view @param {HTMLElement} body */
function buildSweep(view, body) {
  const id = (/** @type {string} */ n) => `${view.a.kind}-sweep-${n}`;
  const field = (/** @type {string} */ name, /** @type {string} */ label, /** @type {string} */ text, unit = "V") =>
    h("div", { class: "field" }, [
      h("label", { for: id(name), text: label }),
      h("input", { type: "text", id: id(name), value: withSeparator(text), autocomplete: "off", spellcheck: "false" }),
      h("span", { class: "unit", text: unit }),
    ]);
  const fit = /** @type {HTMLInputElement} */ (h("input", { type: "checkbox", id: id("fit"), checked: true }));
  const run = button("掃引(&W)", { id: id("run") });
  const csv = /** @type {HTMLButtonElement} */ (button("CSV 保存", { id: id("csv"), disabled: true }));
  const fitCsv = /** @type {HTMLButtonElement} */ (button("フィットを CSV 保存", { id: id("fit-csv"), disabled: true }));
  const message = h("p", { class: "sweep-message", role: "status", id: id("message") });
  const fitList = h("dl", { class: "fit", id: id("fit-values") });
  const plots = h("div", { class: "plots", id: id("plots") });
  const table = h("table", { class: "points", id: id("table") });
  body.append(
    h("form", { class: "sweep-form", onsubmit: (/** @type {Event} */ e) => e.preventDefault() }, [
      h("div", { class: "fields" }, [
        field("from", "開始電圧", "-5"),
        field("to", "終了電圧", "0.5"),
        field("step", "刻み", "0.1"),
        h("div", { class: "field" }, [h("label", { for: id("fit") }, [fit, " 1/C² のフィット"]), h("span"), h("span")]),
        field("fit-range", "フィット範囲", "", "V（例 -5:0、空欄は Va ≤ 0）"),
      ]),
      h("div", { class: "buttons" }, [run, csv, fitCsv]),
    ]),
    message,
    fitList,
    plots,
    h("details", { class: "table" }, [h("summary", { text: "各点の値" }), table]),
  );

  const value = (/** @type {string} */ n) => /** @type {HTMLInputElement} */ (body.querySelector(`#${id(n)}`)).value.trim().replace(",", ".");
  run.addEventListener("click", () => {
    const range = `${value("from")}:${value("to")}:${value("step")}`;
    const answer = view.kavrelon.sweep(view.request(), range, { fit: fit.checked, fitRange: value("fit-range"), separator });
    fitList.replaceChildren();
    plots.replaceChildren();
    table.replaceChildren();
    if (answer.status === "invalid_request") {
      message.textContent = answer.error ?? "";
      csv.disabled = fitCsv.disabled = true;
      return;
    }
    const rows = view.kavrelon.sweepCsv();
    const fitText = view.kavrelon.fitCsv();
    csv.disabled = false;
    fitCsv.disabled = fitText === "";
    const csvBlob = (/** @type {string} */ text) => new Blob([text], { type: "text/csv;charset=utf-8" });
    csv.onclick = () => download(csvBlob(rows), `kavrelon-${view.a.kind}-sweep.csv`);
    fitCsv.onclick = () => download(csvBlob(fitText), `kavrelon-${view.a.kind}-fit.csv`);
    showSweep(view, answer, rows, fitText, { message, fitList, plots, table });
  });
}

/**
 * @param {AnalysisView} view
 * @param {import("./kavrelon.js").SweepAnswer} answer
 * @param {string} csvText the rows as the tool writes them
 * @param {string} fitText the fit as the tool writes it (a header row and one row), or ""
 * @param {{ message: HTMLElement, fitList: HTMLElement, plots: HTMLElement, table: HTMLElement }} into
 */
function showSweep(view, answer, csvText, fitText, into) {
  const capacitance = view.d.results.find((r) => r.role === "bias_capacitance")?.key ?? "";
  const number = (/** @type {string} */ t) => Number(t.replace(",", "."));
  const computed = answer.points.filter((p) => p.status === "ok" && p.results[capacitance] !== undefined && p.results[capacitance] !== "NAN");
  const refused = answer.points.length - computed.length;
  into.message.textContent = `${answer.points.length} 点を計算しました` + (refused ? `（うち ${refused} 点は計算できませんでした）` : "") + "。";

  // The fit's texts as the tool writes them.
  if (fitText) {
    const [header, row] = fitText.trimEnd().split("\n").map(csvFields);
    const names = {
      range: ["フィットの範囲", ""],
      points: ["点の数", ""],
      intercept_V: ["電圧軸との交点（拡散電位）", "V"],
      density_cm3: ["傾きから求めた不純物密度", "cm⁻³"],
      r2: ["決定係数 R²", ""],
      slope_per_F2_per_V: ["傾き", "F⁻²/V"],
      intercept_per_F2: ["Va = 0 での 1/C²", "F⁻²"],
      error: ["フィットできません", ""],
    };
    header.forEach((key, i) => {
      if (!row[i]) return;
      const [label, unit] = names[/** @type {keyof typeof names} */ (key)] ?? [key, ""];
      into.fitList.append(h("dt", { text: label }), h("dd", { "data-key": key, text: `${withSeparator(row[i])} ${unit}`.trim() }));
    });
  }

  const points = computed.map((p) => [number(p.va), number(p.results[capacitance])]);
  const inverse = computed.filter((p) => p.inv_c2_per_F2 !== null).map((p) => [number(p.va), /** @type {number} */ (p.inv_c2_per_F2)]);
  if (points.length) {
    into.plots.append(
      h("figure", { class: "plot", "data-plot": "cv" }, [plot({ title: "C–V", xLabel: "印加電圧 Va [V]", yLabel: "静電容量 C [pF]", points, separator })]),
    );
    const f = answer.fit;
    let line;
    if (f && f.slope_per_F2_per_V !== undefined) {
      const xs = inverse.map((p) => p[0]);
      const lo = Math.min(...xs);
      const hi = Math.max(...xs, f.intercept_V);
      line = [lo, hi].map((x) => [x, f.intercept_per_F2 + f.slope_per_F2_per_V * x]);
    }
    into.plots.append(
      h("figure", { class: "plot", "data-plot": "inverse" }, [plot({ title: "1/C²–V", xLabel: "印加電圧 Va [V]", yLabel: "1/C² [F⁻²]", points: inverse, line, separator })]),
    );
  }

  // The table: the CSV's rows as the tool writes them.
  const [header, ...rows] = csvText.trimEnd().split("\n").map(csvFields);
  into.table.append(h("thead", {}, [h("tr", {}, header.map((c) => h("th", { scope: "col", text: c })))]));
  const tbody = h("tbody");
  for (const row of rows) tbody.append(h("tr", {}, row.map((c) => h("td", { text: withSeparator(c) }))));
  into.table.append(tbody);
}

/** The fields of one CSV row (RFC 4180). @param {string} line */
function csvFields(line) {
  const fields = [];
  let i = 0;
  while (i <= line.length) {
    if (line[i] === '"') {
      let text = "";
      ++i;
      while (i < line.length && !(line[i] === '"' && line[i + 1] !== '"')) {
        text += line[i];
        i += line[i] === '"' ? 2 : 1;
      }
      fields.push(text);
      i += 2;
    } else {
      const end = line.indexOf(",", i);
      fields.push(line.slice(i, end < 0 ? line.length : end));
      i = end < 0 ? line.length + 1 : end + 1;
    }
  }
  return fields;
}

/** @param {AnalysisView} view @param {HTMLElement} body */
function buildFiles(view, body) {
  const id = (/** @type {string} */ n) => `${view.a.kind}-${n}`;
  const note = h("p", { class: "files-message", role: "status", id: id("files-message") });
  const svg = button("図を SVG で保存", { id: id("save-svg") });
  const png = button("図を PNG で保存", { id: id("save-png") });
  const csv = button("結果を CSV で保存", { id: id("save-csv") });
  const copy = button("結果をコピー", { id: id("copy") });
  body.append(h("div", { class: "buttons" }, [svg, png, csv, copy]), note);
  const name = `kavrelon-${view.a.kind}`;
  svg.addEventListener("click", () => download(new Blob([view.surface.documentText()], { type: "image/svg+xml" }), `${name}.svg`));
  png.addEventListener("click", async () => {
    const text = view.surface.documentText();
    // One pixel of the window a pixel of the picture, as the window shows it.
    const [, , w, hgt] = (view.surface.svg.getAttribute("viewBox") ?? "0 0 1 1").split(" ").map(Number);
    const image = new Image(w, hgt);
    const url = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
    image.src = url;
    await image.decode();
    const canvas = h("canvas", { width: w, height: hgt });
    const context = /** @type {CanvasRenderingContext2D} */ (/** @type {HTMLCanvasElement} */ (canvas).getContext("2d"));
    context.drawImage(image, 0, 0, w, hgt);
    URL.revokeObjectURL(url);
    /** @type {HTMLCanvasElement} */ (canvas).toBlob((blob) => blob && download(blob, `${name}.png`), "image/png");
  });
  csv.addEventListener("click", () => {
    if (!view.last) {
      note.textContent = "保存する結果がありません（実行してから保存してください）。";
      return;
    }
    // The same Run again (it is exact): its CSV as the tool writes it.
    view.kavrelon.run(view.last, separator);
    download(new Blob([view.kavrelon.runCsv()], { type: "text/csv;charset=utf-8" }), `${name}.csv`);
    note.textContent = "";
  });
  copy.addEventListener("click", async () => {
    const text = view.resultsText();
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = /** @type {HTMLTextAreaElement} */ (h("textarea", { class: "offscreen" }));
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
    note.textContent = "結果をクリップボードにコピーしました。";
  });
}

// ---------------------------------------------------------------------------
// The About box and the notes window, beside the page (not modal).

/** @param {any} about */
function buildAbout(about) {
  const c = about.controls;
  const dialog = /** @type {HTMLDialogElement} */ (
    h("dialog", { class: "about", id: "about-box", "aria-labelledby": "about-caption" }, [
      h("div", { class: "caption", id: "about-caption", text: about.caption }),
      h("div", { class: "about-panel" }, [
        h("img", { src: "icon.svg", alt: "", width: 65, height: 57 }),
        h("p", { class: "product", text: c.ProductName.text }),
        h("p", { class: "version", text: c.Version.text }),
        h("p", { text: c.Copyright.text }),
        h("p", { text: c.Label1.text }),
      ]),
      h("div", { class: "buttons" }, [h("button", { type: "button", class: "ok", text: c.OKButton.text, onclick: () => dialog.close() })]),
    ])
  );
  dialog.addEventListener("keydown", (e) => {
    if (e.key === "Escape" || e.key === "Enter") {
      e.preventDefault();
      dialog.close();
    }
  });
  return dialog;
}

/** @param {any} notes */
function buildNotes(notes) {
  const c = notes.controls;
  const caption = h("div", { class: "caption", id: "notes-caption", text: notes.caption });
  const memos = ["Memo1", "Memo2", "Memo3"].map((name) =>
    h("textarea", { id: `notes-${name}`, "data-control": name, readonly: name !== "Memo3", hidden: true, rows: 12, "aria-labelledby": "notes-caption" }),
  );
  memos.forEach((m, i) => (/** @type {HTMLTextAreaElement} */ (m).value = c[`Memo${i + 1}`].text));
  const dialog = /** @type {HTMLDialogElement} */ (
    h("dialog", { class: "notes", id: "notes-window", "aria-labelledby": "notes-caption" }, [
      caption,
      ...memos,
      h("div", { class: "buttons" }, [h("button", { type: "button", class: "ok", text: c.Button1.text, onclick: () => dialog.close() })]),
    ])
  );
  dialog.addEventListener("keydown", (e) => {
    if (e.key === "Escape") {
      e.preventDefault();
      dialog.close();
    }
  });
  /** @param {string} page @param {string} title */
  const open = (page, title) => {
    if (!dialog.open) dialog.show();
    memos.forEach((m) => (/** @type {HTMLElement} */ (m).hidden = m.dataset.control !== page));
    caption.textContent = title;
    /** @type {HTMLElement} */ (memos.find((m) => m.dataset.control === page)).focus();
  };
  return { dialog, open };
}

// ---------------------------------------------------------------------------
// Start.

/** Timings the benchmark reads: slider steps to redrawn diagram, in ms. */
const timings = { slider: /** @type {number[]} */ ([]), ready: 0 };

async function start() {
  const kavrelon = await loadKavrelon();
  const kinds = kavrelon.kinds();
  const main = /** @type {HTMLElement} */ (document.getElementById("main"));
  const views = ANALYSES.map((a) => new AnalysisView(a, /** @type {any} */ (kinds.find((k) => k.name === a.kind)), kavrelon));

  // The diode type: the windows' own switch, one for the page.
  const pnLayout = layouts.pn.controls;
  const switcher = h("fieldset", { class: "diode-type" }, [h("legend", { text: pnLayout.GroupBox1.text })]);
  views.forEach((view, i) => {
    const radio = /** @type {HTMLInputElement} */ (
      h("input", { type: "radio", name: "diode-type", id: `diode-${view.a.kind}`, value: view.a.kind, checked: i === 0 })
    );
    radio.addEventListener("change", () => radio.checked && show(view));
    switcher.append(h("label", { for: radio.id }, [radio, " ", pnLayout[view.a.radio].text]));
  });
  const show = (/** @type {AnalysisView} */ view) => {
    for (const v of views) v.element.hidden = v !== view;
    document.title = `${view.a.layout.caption} — Kavrelon`;
  };
  main.replaceChildren(switcher, ...views.map((v) => v.element));
  show(views[0]);

  // The menus: Help with its pages; the windows' Exit has no place in a page.
  const about = buildAbout(layouts.about);
  const notes = buildNotes(layouts.notes);
  const actions = layouts.pn.actions;
  const menuItem = (/** @type {string} */ text, /** @type {() => void} */ act, /** @type {string} */ id) =>
    h("li", { role: "none" }, [h("button", { type: "button", role: "menuitem", id, text, onclick: () => (closeMenus(), act()) })]);
  const other = h("details", { class: "submenu" }, [
    h("summary", { text: pnLayout.N1.text }),
    h("ul", { role: "menu" }, [
      menuItem(actions.N2, () => notes.open("Memo1", actions.N2), "menu-N2"),
      menuItem(actions.N3, () => notes.open("Memo3", actions.N3), "menu-N3"),
    ]),
  ]);
  const help = mnemonic(pnLayout.Help1.text);
  const helpMenu = h("details", { class: "menu", id: "menu-help" }, [
    h("summary", { "data-mnemonic": help.key, "aria-keyshortcuts": `Alt+${help.key?.toUpperCase()}` }, help.nodes),
    h("ul", { role: "menu" }, [
      menuItem(actions.Tutorial1, () => notes.open("Memo2", actions.Tutorial1), "menu-Tutorial1"),
      menuItem(actions.About1, () => {
        if (!about.open) about.show();
        /** @type {HTMLElement} */ (about.querySelector(".ok")).focus();
      }, "menu-About1"),
      h("li", { role: "none" }, [other]),
    ]),
  ]);
  const closeMenus = () => document.querySelectorAll("details.menu, details.submenu").forEach((d) => d.removeAttribute("open"));
  document.addEventListener("click", (e) => {
    if (!helpMenu.contains(/** @type {Node} */ (e.target))) closeMenus();
  });
  helpMenu.addEventListener("keydown", (e) => {
    if (e.key === "Escape") {
      closeMenus();
      /** @type {HTMLElement} */ (helpMenu.querySelector("summary")).focus();
    }
  });
  /** @type {HTMLElement} */ (document.getElementById("menus")).append(helpMenu);

  // Alt with a mnemonic letter presses the visible control that has it, as
  // in the windows (browsers' own access keys differ from one to another).
  document.addEventListener("keydown", (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || e.key.length !== 1 || document.querySelector("dialog[open]:modal")) return;
    const key = e.code.startsWith("Key") ? e.code.slice(3).toLowerCase() : e.key.toLowerCase();
    const target = [...document.querySelectorAll(`[data-mnemonic="${key}"]`)].find(
      (el) => /** @type {HTMLElement} */ (el).offsetParent !== null || el.tagName === "SUMMARY",
    );
    if (!target || (target.closest("section.analysis") && /** @type {HTMLElement} */ (target.closest("section.analysis")).hidden)) return;
    e.preventDefault();
    /** @type {HTMLElement} */ (target).click();
    /** @type {HTMLElement} */ (target).focus();
  });
  document.body.append(messageBox, about, notes.dialog);
  /** @type {HTMLElement} */ (document.getElementById("version")).textContent = `Kavrelon ${kavrelon.version()}`;

  timings.ready = performance.now();
  document.documentElement.dataset.ready = "true";
  Object.assign(window, { kavrelonPage: { kavrelon, views, timings, separator } });
}

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch(() => {
    // Without the worker the page still works; only not offline.
  });
}

start().catch((e) => {
  const loading = document.getElementById("loading");
  if (loading) loading.textContent = `読み込めませんでした: ${e}`;
  throw e;
});
