// @ts-check
// The sweep's two plots as SVG: C against Va and 1/C² against Va with the
// fitted line, points as the Runs computed them. Axes with round ticks; the
// numbers in the page's decimal separator.

const SVG = "http://www.w3.org/2000/svg";
const W = 360;
const H = 240;
const M = { left: 64, right: 12, top: 14, bottom: 40 };

/**
 * @param {string} name
 * @param {Record<string, string | number>} attrs
 * @param {string} [text]
 */
function el(name, attrs, text) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  if (text !== undefined) e.textContent = text;
  return e;
}

/** Round tick values covering [lo, hi]. @param {number} lo @param {number} hi */
export function ticks(lo, hi, count = 5) {
  if (!(hi > lo)) {
    const pad = Math.abs(lo) * 0.1 || 1;
    lo -= pad;
    hi += pad;
  }
  const raw = (hi - lo) / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw) ?? 10 * power;
  const first = Math.floor(lo / step) * step;
  const out = [];
  for (let v = first; v <= hi + step * 1e-9; v += step) out.push(Math.abs(v) < step * 1e-9 ? 0 : v);
  if (out[out.length - 1] < hi) out.push(out[out.length - 1] + step);
  return { values: out, step };
}

/**
 * @param {number} v @param {number} step @param {string} separator
 */
function tickText(v, step, separator) {
  let text;
  if (v !== 0 && (Math.abs(v) >= 1e5 || Math.abs(v) < 1e-3)) {
    const digits = Math.max(0, Math.floor(Math.log10(Math.abs(v))) - Math.floor(Math.log10(step)));
    text = v.toExponential(Math.min(digits, 3)).replace("e+", "E").replace("e", "E");
  } else {
    const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    text = v.toFixed(decimals);
  }
  return text.replace(".", separator);
}

/**
 * One plot of y against x.
 * @param {{ title: string, xLabel: string, yLabel: string, points: number[][], line?: number[][],
 *   curves?: { points: number[][], colour: string, name: string }[], separator: string }} p
 * @returns {SVGSVGElement}
 */
export function plot({ title, xLabel, yLabel, points, line, curves = [], separator }) {
  const svg = /** @type {SVGSVGElement} */ (el("svg", { xmlns: SVG, viewBox: `0 0 ${W} ${H}`, role: "img", "aria-label": title }));
  const all = [...points, ...(line ?? []), ...curves.flatMap((c) => c.points)];
  const xs = all.map((p) => p[0]);
  const ys = all.map((p) => p[1]);
  const xt = ticks(Math.min(...xs), Math.max(...xs));
  const yt = ticks(Math.min(0, ...ys), Math.max(...ys));
  const [x0, x1] = [xt.values[0], xt.values[xt.values.length - 1]];
  const [y0, y1] = [yt.values[0], yt.values[yt.values.length - 1]];
  const sx = (/** @type {number} */ x) => M.left + ((x - x0) / (x1 - x0)) * (W - M.left - M.right);
  const sy = (/** @type {number} */ y) => H - M.bottom - ((y - y0) / (y1 - y0)) * (H - M.top - M.bottom);
  svg.append(el("rect", { x: 0, y: 0, width: W, height: H, fill: "#ffffff" }));
  const axes = el("g", { stroke: "#808080", "stroke-width": 1, fill: "none" });
  axes.append(el("rect", { x: M.left, y: M.top, width: W - M.left - M.right, height: H - M.top - M.bottom }));
  const labels = el("g", { fill: "#000000", "font-size": 10 });
  for (const v of xt.values) {
    axes.append(el("line", { x1: sx(v), y1: H - M.bottom, x2: sx(v), y2: H - M.bottom + 4 }));
    labels.append(el("text", { x: sx(v), y: H - M.bottom + 15, "text-anchor": "middle" }, tickText(v, xt.step, separator)));
  }
  for (const v of yt.values) {
    axes.append(el("line", { x1: M.left - 4, y1: sy(v), x2: M.left, y2: sy(v) }));
    labels.append(el("text", { x: M.left - 6, y: sy(v) + 3, "text-anchor": "end" }, tickText(v, yt.step, separator)));
  }
  labels.append(el("text", { x: (M.left + W - M.right) / 2, y: H - 6, "text-anchor": "middle", "font-size": 11 }, xLabel));
  labels.append(
    el("text", { x: 12, y: (M.top + H - M.bottom) / 2, "text-anchor": "middle", "font-size": 11, transform: `rotate(-90 12 ${(M.top + H - M.bottom) / 2})` }, yLabel),
  );
  svg.append(axes, labels);
  if (line && line.length === 2) {
    svg.append(
      el("line", { class: "fit", x1: sx(line[0][0]), y1: sy(line[0][1]), x2: sx(line[1][0]), y2: sy(line[1][1]), stroke: "#ff0000", "stroke-width": 1.5 }),
    );
  }
  for (const c of curves) {
    svg.append(
      el("polyline", {
        class: "curve",
        "data-name": c.name,
        points: c.points.map(([x, y]) => `${sx(x).toFixed(2)},${sy(y).toFixed(2)}`).join(" "),
        fill: "none",
        stroke: c.colour,
        "stroke-width": 1.2,
      }),
    );
  }
  const dots = el("g", { class: "points", fill: "#0000ff" });
  for (const [x, y] of points) dots.append(el("circle", { cx: sx(x), cy: sy(y), r: 2.5 }));
  svg.append(dots);
  return svg;
}
