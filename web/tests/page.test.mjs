// The page in Debian's Chromium, headless, as a user meets it: typing into
// the fields, Run, the result texts and message boxes as they show, the
// drawn SVG against the native tool's own --svg of the same Run, the slider,
// the sweep and its CSV download, a phone's screen, a decimal comma, the dark
// scheme, keyboard only, the copy of the results, and the page with its
// server gone after the first visit. No request may leave 127.0.0.1.
//
//   KAVRELON_SITE=build-web/site KAVRELON_CALC=build/tools/kavrelon-calc node --test web/tests/page.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, openPage, referenceModule, nativeSvgPaths, pathNumbers, site } from "./browser.mjs";

let server;
let browser;
let reference;
const allRequests = [];

before(async () => {
  server = await serve();
  browser = await launch();
  reference = await referenceModule();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

/** A fresh page; its requests join the record checked at the end. */
const open = (options) => openPage(browser, server.url, { ...options, requests: allRequests });

/** Every field of an analysis by its window name (Edit1 ...). */
const fields = (page, kind) =>
  page.$$eval(`#analysis-${kind} input[data-control^="Edit"]`, (inputs) => Object.fromEntries(inputs.map((i) => [i.dataset.control, i.value])));

/** The lines drawn in the diagram, in order: [d, stroke, dasharray]. */
const drawnPaths = (page, kind) =>
  page.$$eval(`#${kind}-diagram svg > g path`, (paths) => paths.map((p) => [p.getAttribute("d"), p.getAttribute("stroke"), p.getAttribute("stroke-dasharray") ?? ""]));

const drawnTexts = (page, kind) => page.$$eval(`#${kind}-diagram svg > g text`, (texts) => texts.map((t) => [Number(t.getAttribute("x")), t.textContent]));

async function type(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.type(selector, text);
}

const idle = (page) => page.waitForFunction(() => !window.kavrelonPage.views.some((v) => v.busy));

/** The open message box, then its OK. */
async function nextMessage(page) {
  await page.waitForSelector("#message-box[open]");
  const box = await page.$eval("#message-box", (d) => ({
    caption: d.querySelector(".caption").textContent,
    text: d.querySelector(".text").textContent,
    stop: d.classList.contains("stop"),
  }));
  return box;
}
async function closeMessage(page) {
  const shown = await page.$eval("#message-box", (d) => d.dataset.shown);
  await page.click("#message-box .ok");
  // Closed, or closed and the next box of the Run open already.
  await page.waitForFunction((n) => {
    const d = document.querySelector("#message-box");
    return !d.open || d.dataset.shown !== n;
  }, {}, shown);
}

/** The same lines with the same pen, coordinates within a thousandth. */
function assertSameLines(got, want, what) {
  assert.equal(got.length, want.length, `${what}: ${got.length} lines drawn, ${want.length} in the tool's SVG`);
  got.forEach(([d, stroke, dashes], i) => {
    const [wd, wstroke, wdashes] = want[i];
    const a = pathNumbers(d);
    const b = pathNumbers(wd);
    assert.equal(a.length, b.length, `${what} line ${i + 1}: ${d} against ${wd}`);
    a.forEach((v, k) => assert.ok(Math.abs(v - b[k]) < 1e-3, `${what} line ${i + 1}: ${d} against ${wd}`));
    assert.equal(stroke, wstroke, `${what} line ${i + 1} colour`);
    assert.equal(dashes.replaceAll(" ", ""), wdashes.replaceAll(" ", ""), `${what} line ${i + 1} dashes`);
  });
}

test("the windows' fields and default texts, and a Run's results and diagram as the tool's", async () => {
  const { page, context, errors } = await open();
  const cases = [
    { kind: "pn", type: null, set: {}, args: ["pn"] },
    { kind: "pn", type: null, set: { Edit6: "-5" }, args: ["pn", "--va", "-5"] },
    { kind: "pn", type: null, set: { Edit4: "1e16", Edit5: "1e16", Edit6: "0.3" }, args: ["pn", "--nd", "1e16", "--na", "1e16", "--va", "0.3"] },
    { kind: "schottky", type: "n", set: {}, args: ["schottky"] },
    { kind: "schottky", type: "p", set: { Edit5: "0" }, args: ["schottky", "--type", "p", "--va", "0"] },
  ];
  assert.deepEqual(await fields(page, "pn"), {
    Edit1: "0.1", Edit2: "11.8", Edit3: "0.6", Edit4: "1e15", Edit5: "1e18", Edit6: "0.5",
    Edit7: "", Edit10: "", Edit11: "", Edit12: "", Edit13: "", Edit8: "", Edit9: "",
  });
  assert.equal(await page.$eval("#pn-Edit1", (e) => e.labels[0].textContent), "接合面積");
  for (const c of cases) {
    await page.click(`#diode-${c.kind}`);
    if (c.type) await page.click(`#${c.kind}-RadioButton${c.type === "n" ? 3 : 4}`);
    await page.click(`#${c.kind}-Button2`); // Clear: one Run's drawing only
    const defaults = c.kind === "pn" ? { Edit6: "0.5", Edit4: "1e15", Edit5: "1e18" } : { Edit5: "0.5" };
    for (const [edit, text] of Object.entries({ ...defaults, ...c.set })) await type(page, `#${c.kind}-${edit}`, text);
    await page.click(`#${c.kind}-Button1`);
    await idle(page);

    const request = { kind: c.kind, ...(c.type ? { type: c.type } : {}), inputs: {} };
    for (const [edit, text] of Object.entries({ ...defaults, ...c.set })) {
      const name = await page.$eval(`#${c.kind}-${edit}`, (e) => e.dataset.input);
      request.inputs[name] = text;
    }
    const want = reference.run(request);
    const shown = await page.$$eval(`#analysis-${c.kind} input[data-result]`, (inputs) => Object.fromEntries(inputs.map((i) => [i.dataset.result, i.value])));
    assert.deepEqual(shown, want.results, c.args.join(" "));

    const native = nativeSvgPaths(c.args);
    const drawn = await drawnPaths(page, c.kind);
    if (native) assertSameLines(drawn, native, c.args.join(" "));
    else assert.equal(drawn.length, want.drawing.filter((s) => s[0] === "line").length);
    const texts = await drawnTexts(page, c.kind);
    assert.deepEqual(texts.map((t) => t[1]), want.drawing.filter((s) => s[0] === "text").map((s) => s[3]));
  }
  // The Schottky window's density fields share one place: the type's is shown.
  assert.equal(await page.$eval("#schottky-Edit4", (e) => e.closest(".field").hidden), true);
  assert.equal(await page.$eval("#schottky-Edit6", (e) => e.closest(".field").hidden), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("messages come in the Run's order and a failing Run keeps what it wrote and drew", async () => {
  const { page, context } = await open();
  const cases = [
    {
      set: { Edit3: "abc" },
      boxes: [{ caption: "kavrelon", text: "'abc' は浮動小数点数ではありません.", stop: true, lines: 0, Edit7: "" }],
      after: { Edit7: "", Edit8: "" },
    },
    {
      set: { Edit1: "" },
      boxes: [{ caption: "kavrelon", text: "'' は浮動小数点数ではありません.", stop: true, lines: 0, Edit7: "" }],
      after: { Edit7: "" },
    },
    { set: { Edit6: "0.6" }, boxes: [{ caption: "注意", text: "プログラム上計算できません", stop: false, lines: 0, Edit7: "" }], after: { Edit7: "" } },
    {
      // The equilibrium results and picture stand when 0/0 fails.
      set: { Edit2: "0" },
      boxes: [{ caption: "kavrelon", text: "不正な浮動小数点数演算命令.", stop: true, lines: 11, Edit7: "0" }],
      after: { Edit7: "0", Edit10: "0", Edit8: "" },
    },
    {
      // Both square roots' boxes before anything is shown, then NAN, then the error.
      set: { Edit3: "-0.6", Edit6: "-1" },
      boxes: [
        { caption: "kavrelon", text: "sqrt: DOMAIN error", stop: true, lines: 0, Edit7: "" },
        { caption: "kavrelon", text: "sqrt: DOMAIN error", stop: true, lines: 0, Edit7: "" },
        { caption: "kavrelon", text: "不正な浮動小数点数演算命令.", stop: true, lines: 0, Edit7: "NAN" },
      ],
      after: { Edit7: "NAN", Edit10: "NAN", Edit8: "" },
    },
  ];
  for (const c of cases) {
    await page.click("#pn-Button2");
    const start = { Edit1: "0.1", Edit2: "11.8", Edit3: "0.6", Edit6: "0.5", ...c.set };
    for (const [edit, text] of Object.entries(start)) await type(page, `#pn-${edit}`, text);
    await page.click("#pn-Button1");
    for (const want of c.boxes) {
      const box = await nextMessage(page);
      assert.deepEqual(box, { caption: want.caption, text: want.text, stop: want.stop }, JSON.stringify(c.set));
      assert.equal((await drawnPaths(page, "pn")).length, want.lines, `lines drawn while "${want.text}" is shown`);
      assert.equal((await fields(page, "pn")).Edit7, want.Edit7);
      await closeMessage(page);
    }
    await idle(page);
    const now = await fields(page, "pn");
    for (const [edit, text] of Object.entries(c.after)) assert.equal(now[edit], text, `${edit} after ${JSON.stringify(c.set)}`);
  }
  await context.close();
});

test("Clear and the legend: the diagram and results go, the inputs stay; Details swaps the legend for the results", async () => {
  const { page, context } = await open();
  await type(page, "#pn-Edit6", "-2");
  await page.click("#pn-Button1");
  await idle(page);
  assert.equal(await page.$eval("#pn-results", (e) => e.hidden), true, "the legend covers the results at start");
  await page.click("#pn-Button3");
  assert.equal(await page.$eval("#pn-results", (e) => e.hidden), false);
  assert.equal(await page.$eval("#pn-Button3", (e) => e.hidden), true);
  assert.equal(await page.$eval("#pn-Button5", (e) => e.hidden), false);
  // With the legend gone the diagram shows down to the results panel.
  assert.equal(await page.$eval("#pn-diagram svg", (s) => s.getAttribute("viewBox")), "209 0 408 392");
  await page.click("#pn-Button2");
  assert.deepEqual(await drawnPaths(page, "pn"), []);
  const f = await fields(page, "pn");
  assert.equal(f.Edit6, "-2");
  assert.equal(f.Edit8, "");
  await page.click("#pn-Button5");
  assert.equal(await page.$eval("#pn-diagram svg", (s) => s.getAttribute("viewBox")), "209 0 408 360");
  await context.close();
});

/** Pixels that are not white in the lowest `share` of an element's screenshot. */
async function inkBelow(page, selector, share) {
  const shot = await (await page.$(selector)).screenshot({ encoding: "base64" });
  return page.evaluate(
    async (data, share) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const c = canvas.getContext("2d");
      c.drawImage(image, 0, 0);
      const top = Math.ceil(image.height * (1 - share)) + 2;
      const px = c.getImageData(2, top, image.width - 4, image.height - top - 2).data;
      let ink = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] < 600) ++ink;
      return ink;
    },
    shot,
    share,
  );
}

test("the strip the legend uncovers shows what was drawn there only until the legend covers it again", async () => {
  const { page, context } = await open();
  await page.click("#pn-Button3"); // legend hidden: the diagram reaches row 391
  await page.click("#pn-Button1");
  await idle(page);
  const strip = (392 - 360) / 392;
  assert.ok((await inkBelow(page, "#pn-diagram svg", strip)) > 20, "the dotted lines run down into the strip");
  await page.click("#pn-Button5"); // the legend covers the strip
  await page.click("#pn-Button3"); // and uncovers it: bare background
  assert.equal(await inkBelow(page, "#pn-diagram svg", strip), 0);
  await context.close();
});

test("the slider re-runs and redraws at each step, from the keyboard too", async () => {
  const { page, context } = await open();
  await page.focus("#pn-slider");
  await page.keyboard.press("Home"); // -5 V
  assert.equal(await page.$eval("#pn-Edit6", (e) => e.value), "-5");
  let want = reference.run({ kind: "pn", inputs: { va: "-5" } });
  assert.equal(await page.$eval("#pn-Edit9", (e) => e.value), want.results.capacitance_pF);
  // One Run's picture only: the equilibrium one and the blue one.
  const blue = (await drawnPaths(page, "pn")).filter((p) => p[1] === "#0000ff");
  assert.equal(blue.length, want.drawing.filter((s, i, all) => s[0] === "line" && colourAt(all, i) === "0,0,255").length);
  for (let i = 0; i < 30; ++i) await page.keyboard.press("ArrowRight");
  assert.equal(await page.$eval("#pn-Edit6", (e) => e.value), "-4.7");
  want = reference.run({ kind: "pn", inputs: { va: "-4.7" } });
  assert.equal(await page.$eval("#pn-Edit8", (e) => e.value), want.results.wbias_nm);
  await page.keyboard.press("End"); // just below the diffusion potential
  assert.equal(await page.$eval("#pn-Edit6", (e) => e.value), "0.59");
  assert.equal((await drawnPaths(page, "pn")).filter((p) => p[1] === "#ff0000").length > 0, true, "forward: red");
  assert.equal(await page.$eval("#pn-status", (e) => e.textContent), "");
  await context.close();
});

/** The pen colour in force at stroke i of a drawing. */
function colourAt(strokes, i) {
  for (let k = i; k >= 0; --k) if (strokes[k][0] === "color") return strokes[k][1].join(",");
  return "0,0,0";
}

test("the sweep plots C–V and 1/C²–V with the fit, and its CSV downloads as the tool writes it", async () => {
  const { page, context } = await open();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "kavrelon-downloads-"));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, browserContextId: context.id });
  await page.click("#diode-schottky");
  await type(page, "#schottky-sweep-from", "-4");
  await type(page, "#schottky-sweep-to", "1");
  await type(page, "#schottky-sweep-step", "0.5");
  await page.click("#schottky-sweep-run");
  await page.waitForSelector("#schottky-sweep-plots figure[data-plot=inverse]");
  const request = { kind: "schottky", type: "n", inputs: { area: "0.1", vbi: "0.6", epsr: "11.8", nd: "1e16", va: "0.5" } };
  const want = reference.sweep(request, "-4:1:0.5", { fit: true });
  const computed = want.points.filter((p) => p.status === "ok").length;
  assert.equal(await page.$$eval("#schottky-sweep-plots [data-plot=cv] circle", (c) => c.length), computed);
  assert.equal(await page.$$eval("#schottky-sweep-plots [data-plot=inverse] circle", (c) => c.length), computed);
  assert.equal(await page.$$eval("#schottky-sweep-plots [data-plot=inverse] line.fit", (c) => c.length), 1);
  const csv = reference.sweepCsv();
  const [keys, values] = reference.fitCsv().trimEnd().split("\n").map((l) => l.split(","));
  const density = values[keys.indexOf("density_cm3")];
  assert.equal(await page.$eval('#schottky-sweep-fit-values dd[data-key="density_cm3"]', (e) => e.textContent), `${density} cm⁻³`);
  await page.click("#schottky-sweep-csv");
  const file = path.join(downloads, "kavrelon-schottky-sweep.csv");
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
  assert.equal(fs.readFileSync(file, "utf8"), csv);
  fs.rmSync(downloads, { recursive: true, force: true });
  await context.close();
});

test("the physics panel: the diffusion potential from the doping into its field, the field and charge of the Run, the profiles", async () => {
  const { page, context } = await open();
  await type(page, "#pn-Edit4", "1e16");
  await type(page, "#pn-Edit5", "1e17");
  await type(page, "#pn-Edit6", "-2");
  await page.select("#pn-physics-ni-model", "neamen");
  await page.click("#pn-physics-vbi");
  assert.equal(await page.$eval('#pn-physics-vbi-values dd[data-key="vbi_V"]', (e) => e.textContent), "0.752962424843706 V");
  await page.click("#pn-physics-use");
  assert.equal(await page.$eval("#pn-Edit3", (e) => e.value), "0.752962424843706");
  await page.click("#pn-Button1");
  await idle(page);
  const want = reference.run({ kind: "pn", inputs: { nd: "1e16", na: "1e17", va: "-2", vbi: "0.752962424843706" } });
  assert.equal(
    await page.$eval('#pn-physics-depletion dd[data-key="emax_bias_V_per_cm"]', (e) => e.textContent),
    `${want.depletion.emax_bias_V_per_cm} V/cm`,
  );
  await page.click("#pn-physics-profile");
  const profile = reference.profile({ kind: "pn", inputs: { nd: "1e16", na: "1e17", va: "-2", vbi: "0.752962424843706" } }, { ni_model: "neamen", material: "si", temperature: "300", from_doping: "false" });
  const curves = await page.$$eval("#pn-physics-plots polyline", (lines) => lines.map((l) => [l.dataset.name, l.getAttribute("points").split(" ").length]));
  assert.equal(curves.length, 10);
  for (const [, n] of curves) assert.equal(n, profile.rows.length);
  // A temperature the tables do not cover says so.
  await type(page, "#pn-physics-temperature", "5000");
  await page.click("#pn-physics-vbi");
  assert.match(await page.$eval("#pn-physics-message", (e) => e.textContent), /5000 K/);
  await context.close();
});

test("the diagram downloads as SVG with the lines shown and as PNG of the window's pixels", async () => {
  const { page, context } = await open();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "kavrelon-downloads-"));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, browserContextId: context.id });
  await type(page, "#pn-Edit6", "-1");
  await page.click("#pn-Button1");
  await idle(page);
  const waitFor = async (name) => {
    const file = path.join(downloads, name);
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    return fs.readFileSync(file);
  };
  await page.click("#pn-save-svg");
  const svg = (await waitFor("kavrelon-pn.svg")).toString("utf8");
  const drawn = await drawnPaths(page, "pn");
  const saved = [...svg.matchAll(/<path [^>]*d="([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(saved, drawn.map((p) => p[0]));
  assert.match(svg, /^<\?xml/);
  assert.match(svg, /viewBox="209 0 408 360"/);
  await page.click("#pn-save-png");
  const png = await waitFor("kavrelon-pn.png");
  assert.equal(png.subarray(1, 4).toString("latin1"), "PNG");
  assert.equal(png.readUInt32BE(16), 408); // IHDR: width and height
  assert.equal(png.readUInt32BE(20), 360);
  // Its pixels, decoded by the browser: the black lines and the blue ones there.
  const counts = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const c = canvas.getContext("2d");
    c.drawImage(image, 0, 0);
    const px = c.getImageData(0, 0, image.width, image.height).data;
    let black = 0;
    let blue = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i] < 60 && px[i + 1] < 60 && px[i + 2] < 60) ++black;
      if (px[i] < 60 && px[i + 1] < 60 && px[i + 2] > 200) ++blue;
    }
    return { black, blue };
  }, png.toString("base64"));
  assert.ok(counts.black > 500 && counts.blue > 300, JSON.stringify(counts));
  fs.rmSync(downloads, { recursive: true, force: true });
  await context.close();
});

test("a phone's narrow screen: one column, nothing wider than the screen, the diagram scaled whole", async () => {
  const { page, context } = await open({ viewport: { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true } });
  await page.tap("#pn-Button1");
  await idle(page);
  const layout = await page.evaluate(() => {
    const svg = document.querySelector("#pn-diagram svg").getBoundingClientRect();
    const form = document.querySelector("#pn-Edit1").getBoundingClientRect();
    return { scroll: document.scrollingElement.scrollWidth, width: innerWidth, svg: [svg.left, svg.right, svg.top, svg.width, svg.height], formBottom: form.bottom };
  });
  assert.ok(layout.scroll <= layout.width, `page ${layout.scroll} px wide on a ${layout.width} px screen`);
  assert.ok(layout.svg[0] >= 0 && layout.svg[1] <= layout.width);
  assert.ok(layout.svg[2] > layout.formBottom, "the diagram below the form");
  assert.ok(Math.abs(layout.svg[3] / layout.svg[4] - 408 / 360) < 0.01, "the diagram keeps its proportions");
  await context.close();
});

test("a decimal comma: the texts shown with it, a full stop still read", async () => {
  const { page, context } = await open({ languages: ["de-DE", "de"] });
  assert.equal(await page.$eval("#pn-Edit1", (e) => e.value), "0,1");
  await type(page, "#pn-Edit6", "-5.0");
  await page.click("#pn-Button1");
  await idle(page);
  assert.equal(await page.$eval("#pn-Edit9", (e) => e.value), "3,86381183375753");
  // English hints for a browser that is not Japanese.
  assert.equal(await page.$eval("#pn-Edit1", (e) => e.title), "junction area");
  await context.close();
});

test("the dark scheme darkens the page, not the diagram", async () => {
  const { page, context } = await open();
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  await page.click("#pn-Button1");
  await idle(page);
  const colours = await page.evaluate(() => ({
    page: getComputedStyle(document.documentElement).backgroundColor,
    figure: getComputedStyle(document.querySelector("#pn-diagram")).backgroundColor,
  }));
  assert.notEqual(colours.page, "rgb(255, 255, 255)");
  assert.equal(colours.figure, "rgb(255, 255, 255)");
  // The pixels: the diagram's background white, its text black.
  const shot = await page.$eval("#pn-diagram svg > rect", (r) => r.getAttribute("fill"));
  assert.equal(shot, "#ffffff");
  await context.close();
});

test("keyboard only: Alt+R runs, Enter closes a box, the Help menu opens the About box and the notes", async () => {
  const { page, context } = await open();
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab"); // through the diode type into the first field
  const focused = await page.evaluate(() => document.activeElement.id);
  assert.match(focused, /^(diode-pn|pn-Edit1)$/);
  await page.focus("#pn-Edit6");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type("0.7");
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyR");
  await page.keyboard.up("Alt");
  const box = await nextMessage(page);
  assert.equal(box.text, "プログラム上計算できません");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => !document.querySelector("#message-box").open);
  // Enter in a field runs too.
  await page.focus("#pn-Edit6");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type("0.2");
  await page.keyboard.press("Enter");
  await idle(page);
  assert.notEqual(await page.$eval("#pn-Edit8", (e) => e.value), "");
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyH");
  await page.keyboard.up("Alt");
  assert.equal(await page.$eval("#menu-help", (d) => d.open), true);
  await page.focus("#menu-About1");
  await page.keyboard.press("Enter");
  await page.waitForSelector("#about-box[open]");
  const about = await page.$eval("#about-box", (d) => d.innerText);
  assert.match(about, /Kavrelon/);
  assert.match(about, /Version1\.1/);
  await page.keyboard.press("Enter");
  assert.equal(await page.$eval("#about-box", (d) => d.open), false);
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyH");
  await page.keyboard.up("Alt");
  await page.focus("#menu-Tutorial1");
  await page.keyboard.press("Enter");
  await page.waitForSelector("#notes-window[open]");
  assert.equal(await page.$eval("#notes-caption", (e) => e.textContent), "使い方");
  const usage = await page.$eval("#notes-Memo2", (e) => e.value);
  assert.equal(usage.split("\n")[0], "1、ダイオードの種類を選択してください。");
  assert.equal(await page.$eval("#notes-Memo1", (e) => e.hidden), true);
  await context.close();
});

test("the copy of the results: label, value and unit lines of the last Run", async () => {
  const { page, context } = await open();
  await context.overridePermissions(server.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  await page.click("#pn-Button1");
  await idle(page);
  await type(page, "#pn-Edit6", "0.3"); // typed after the Run: not taken
  await page.click("#pn-copy");
  await page.waitForFunction(() => document.querySelector("#pn-files-message").textContent !== "");
  const text = await page.evaluate(() => navigator.clipboard.readText());
  const lines = text.split("\n");
  assert.equal(lines[0], "接合面積\t0.1\tｍｍ2");
  assert.equal(lines[5], "印加電圧\t0.5\tV");
  assert.equal(lines[6], "熱平衡状態：全空乏層幅\t885.089458649652\tnm");
  assert.equal(lines[12], "電圧印加時：静電容量\t28.9141201777669\tpF");
  await context.close();
});

test("the copy shows typed control characters by their pictures, as the windows do", async () => {
  const { page, context } = await open();
  await context.overridePermissions(server.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  // Without a Run the copy holds the inputs as they stand: a tab, an escape,
  // DEL and a C1 control pasted into two of them.
  await page.$eval("#pn-Edit1", (e) => ((/** @type {HTMLInputElement} */ (e)).value = "0.1\t2\u001b[31m"));
  await page.$eval("#pn-Edit2", (e) => ((/** @type {HTMLInputElement} */ (e)).value = "11.8\u007f\u009b"));
  await page.click("#pn-copy");
  await page.waitForFunction(() => document.querySelector("#pn-files-message").textContent !== "");
  const text = await page.evaluate(() => navigator.clipboard.readText());
  const lines = text.split("\n");
  assert.equal(lines[0], "接合面積\t0.1\u24092\u241b[31m\tｍｍ2");
  assert.equal(lines[1].split("\t")[1], "11.8\u2421\ufffd");
  // Every line still has its three cells.
  for (const line of lines.slice(0, -1)) assert.equal(line.split("\t").length, 3, line);
  await context.close();
});

test("after the first visit the page works with its server gone", async () => {
  const own = await serve();
  const { page, context } = await openPage(browser, own.url, { requests: allRequests });
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  own.stop();
  await new Promise((r) => setTimeout(r, 200));
  await page.reload({ waitUntil: "load" });
  await page.waitForSelector("html[data-ready]", { timeout: 20000 });
  await type(page, "#pn-Edit6", "-5");
  await page.click("#pn-Button1");
  await idle(page);
  assert.equal(await page.$eval("#pn-Edit9", (e) => e.value), "3.86381183375753");
  await context.close();
});

test("no request ever leaves 127.0.0.1", () => {
  assert.ok(allRequests.length > 0);
  const outside = allRequests.filter((u) => !/^(http:\/\/127\.0\.0\.1:\d+\/|blob:http:\/\/127\.0\.0\.1:\d+\/|data:)/.test(u));
  assert.deepEqual(outside, []);
});

void site;
