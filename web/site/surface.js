// @ts-check
// The drawing surface of an analysis window as SVG: a Run's drawing
// operations painted with the vector rules of the tool's --svg (one path per
// line, through the centres of its pixels, stopping half a pixel short of
// the end point, which the window does not paint; the gaps of a dotted or
// dash-dotted line as a band of background below it; a text on its box of
// background; a rectangle filled with the background and outlined side by
// side), in the window's pixel coordinates, clipped by the window's controls
// as they lay when it was drawn. Nothing is erased but by painting over it,
// as on the window.

const SVG = "http://www.w3.org/2000/svg";
const BACKGROUND = "#ffffff";
const DASHES = { solid: null, dot: "1,2", dashdot: "4,2,1,2" };

/** The window font's look, with a stack of fonts the device may have. */
export const FONT_FAMILY =
  '"MS PGothic", "ＭＳ Ｐゴシック", "IPAPGothic", "IPAexGothic", "Hiragino Kaku Gothic ProN", "Hiragino Sans", ' +
  '"Yu Gothic", "Meiryo", "Noto Sans CJK JP", "Noto Sans JP", "Source Han Sans JP", "Droid Sans Fallback", sans-serif';
export const FONT_SIZE = 12;

/** @param {number} v */
function num(v) {
  return String(Math.round(v * 10000) / 10000);
}

/** @param {number[]} rgb */
function colour([r, g, b]) {
  return "#" + [r, g, b].map((c) => c.toString(16).padStart(2, "0")).join("");
}

let measureContext = /** @type {CanvasRenderingContext2D | null} */ (null);

/**
 * The advance of a text and the font's ascent and descent, in pixels.
 * @param {string} text
 */
export function measureText(text) {
  if (!measureContext) {
    measureContext = /** @type {CanvasRenderingContext2D} */ (document.createElement("canvas").getContext("2d"));
    measureContext.font = `${FONT_SIZE}px ${FONT_FAMILY}`;
  }
  const m = measureContext.measureText(text);
  const ascent = Math.round(m.fontBoundingBoxAscent ?? 11);
  const descent = Math.round(m.fontBoundingBoxDescent ?? 2);
  return { advance: m.width, ascent, descent };
}

/**
 * A region of the surface as rectangles [x, y, w, h]: the client area less
 * the controls that lie on it.
 * @param {number} width
 * @param {number} height
 * @param {number[][]} controls
 * @returns {number[][]}
 */
export function drawableRegion(width, height, controls) {
  const xs = new Set([0, width]);
  const ys = new Set([0, height]);
  for (const [x, y, w, h] of controls) {
    xs.add(Math.max(0, Math.min(width, x)));
    xs.add(Math.max(0, Math.min(width, x + w)));
    ys.add(Math.max(0, Math.min(height, y)));
    ys.add(Math.max(0, Math.min(height, y + h)));
  }
  const xv = [...xs].sort((a, b) => a - b);
  const yv = [...ys].sort((a, b) => a - b);
  const rects = [];
  for (let j = 0; j + 1 < yv.length; ++j) {
    let start = -1;
    for (let i = 0; i + 1 <= xv.length; ++i) {
      const free =
        i + 1 < xv.length &&
        !controls.some(([x, y, w, h]) => xv[i] >= x && xv[i + 1] <= x + w && yv[j] >= y && yv[j + 1] <= y + h);
      if (free && start < 0) start = i;
      if (!free && start >= 0) {
        rects.push([xv[start], yv[j], xv[i] - xv[start], yv[j + 1] - yv[j]]);
        start = -1;
      }
    }
  }
  return rects;
}

/** @param {number[][]} rects */
function bounds(rects) {
  const x0 = Math.min(...rects.map((r) => r[0]));
  const y0 = Math.min(...rects.map((r) => r[1]));
  const x1 = Math.max(...rects.map((r) => r[0] + r[2]));
  const y1 = Math.max(...rects.map((r) => r[1] + r[3]));
  return [x0, y0, x1 - x0, y1 - y0];
}

/**
 * @typedef {object} Item
 * @property {Element} element
 * @property {number[]} box [x0, y0, x1, y1]
 */

export class Surface {
  /**
   * @param {number} width the client area's size
   * @param {number} height
   * @param {Record<string, number[][]>} regions the drawable region of each state of the window
   * @param {string} title
   */
  constructor(width, height, regions, title) {
    this.width = width;
    this.height = height;
    this.regions = regions;
    this.svg = document.createElementNS(SVG, "svg");
    this.svg.setAttribute("xmlns", SVG);
    this.svg.setAttribute("role", "img");
    this.svg.setAttribute("aria-label", title);
    this.svg.setAttribute("font-family", FONT_FAMILY);
    this.svg.setAttribute("font-size", String(FONT_SIZE));
    const defs = document.createElementNS(SVG, "defs");
    this.clipIds = /** @type {Record<string, string>} */ ({});
    for (const [name, rects] of Object.entries(regions)) {
      const clip = document.createElementNS(SVG, "clipPath");
      const id = `${title.length}-${name}-${Math.random().toString(36).slice(2, 8)}`;
      clip.setAttribute("id", id);
      for (const [x, y, w, h] of rects) clip.append(this.rect(x, y, w, h));
      defs.append(clip);
      this.clipIds[name] = id;
    }
    const background = this.rect(0, 0, width, height);
    background.setAttribute("fill", BACKGROUND);
    this.layers = document.createElementNS(SVG, "g");
    this.svg.append(defs, background, this.layers);
    /** @type {{ group: SVGGElement, region: string, items: Item[] }[]} */
    this.groups = [];
    this.penColor = [0, 0, 0];
    this.penStyle = "solid";
    this.current = [0, 0];
    this.state = Object.keys(regions)[0];
    this.setState(this.state);
  }

  /**
   * The controls as they lie now: the viewBox shows the drawable region, and
   * whatever a control covers from now on loses what was drawn under it.
   * @param {string} state
   */
  setState(state) {
    this.state = state;
    const [x, y, w, h] = bounds(this.regions[state]);
    this.svg.setAttribute("viewBox", `${x} ${y} ${w} ${h}`);
    this.svg.setAttribute("width", String(w));
    this.svg.setAttribute("height", String(h));
    const area = (/** @type {string} */ name) => this.regions[name].reduce((s, r) => s + r[2] * r[3], 0);
    for (const g of this.groups)
      if (area(state) < area(g.region)) {
        g.region = state;
        g.group.setAttribute("clip-path", `url(#${this.clipIds[state]})`);
      }
  }

  /** @param {number} x @param {number} y @param {number} w @param {number} h */
  rect(x, y, w, h) {
    const r = document.createElementNS(SVG, "rect");
    r.setAttribute("x", num(x));
    r.setAttribute("y", num(y));
    r.setAttribute("width", num(w));
    r.setAttribute("height", num(h));
    return r;
  }

  /** A new group for what follows, clipped by the controls as they lie. */
  begin() {
    const group = document.createElementNS(SVG, "g");
    group.setAttribute("clip-path", `url(#${this.clipIds[this.state]})`);
    this.layers.append(group);
    const entry = { group, region: this.state, items: /** @type {Item[]} */ ([]) };
    this.groups.push(entry);
    return entry;
  }

  /**
   * Paints strokes [from, to) of a Run's drawing.
   * @param {any[][]} strokes
   * @param {number} from
   * @param {number} to
   * @returns {number} to
   */
  draw(strokes, from, to) {
    if (from >= to) return to;
    const entry = this.groups.length ? this.groups[this.groups.length - 1] : this.begin();
    for (let i = from; i < to; ++i) this.paint(entry, strokes[i]);
    return to;
  }

  /** @param {{ items: Item[], group: SVGGElement }} entry @param {Element} element @param {number[]} box */
  add(entry, element, box) {
    entry.group.append(element);
    entry.items.push({ element, box });
  }

  /** @param {{ items: Item[], group: SVGGElement }} entry @param {any[]} s */
  paint(entry, s) {
    switch (s[0]) {
      case "color":
        this.penColor = s[1];
        break;
      case "style":
        this.penStyle = s[1];
        break;
      case "move":
        this.current = [s[1], s[2]];
        break;
      case "lineto":
        this.lineTo(entry, s[1], s[2]);
        break;
      case "line":
        this.current = [s[1], s[2]];
        this.lineTo(entry, s[3], s[4]);
        break;
      case "text":
        this.text(entry, s[1], s[2], s[3]);
        break;
      case "rect":
        this.rectangle(entry, s[1], s[2], s[3], s[4]);
        break;
    }
  }

  /** @param {{ items: Item[], group: SVGGElement }} entry @param {number} x @param {number} y */
  lineTo(entry, x, y) {
    const [fx, fy] = this.current;
    this.current = [x, y];
    if (fx === x && fy === y) return;
    const c1 = [fx + 0.5, fy + 0.5];
    const c2 = [x + 0.5, y + 0.5];
    const length = Math.hypot(c2[0] - c1[0], c2[1] - c1[1]);
    const half = [((c2[0] - c1[0]) * 0.5) / length, ((c2[1] - c1[1]) * 0.5) / length];
    const p1 = [c1[0] - half[0], c1[1] - half[1]];
    const p2 = [c2[0] - half[0], c2[1] - half[1]];
    const box = [Math.min(p1[0], p2[0]) - 0.5, Math.min(p1[1], p2[1]) - 0.5, Math.max(p1[0], p2[0]) + 0.5, Math.max(p1[1], p2[1]) + 0.5];
    const dashes = DASHES[/** @type {keyof typeof DASHES} */ (this.penStyle)];
    if (dashes) {
      // The gaps are the background: a band of it below the line.
      let band;
      if (p1[0] === p2[0] || p1[1] === p2[1]) {
        const across = p1[1] === p2[1] ? [0, 0.5] : [0.5, 0];
        const a = [p1[0] - across[0], p1[1] - across[1]];
        const b = [p2[0] + across[0], p2[1] + across[1]];
        band = this.rect(Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(b[0] - a[0]), Math.abs(b[1] - a[1]));
      } else {
        band = this.rect(0, -0.5, length, 1);
        const angle = (Math.atan2(p2[1] - p1[1], p2[0] - p1[0]) * 180) / Math.PI;
        band.setAttribute("transform", `translate(${num(p1[0])},${num(p1[1])}) rotate(${num(angle)})`);
      }
      band.setAttribute("fill", BACKGROUND);
      this.add(entry, band, box);
    }
    const path = document.createElementNS(SVG, "path");
    path.setAttribute("d", `M${num(p1[0])},${num(p1[1])} L${num(p2[0])},${num(p2[1])}`);
    path.setAttribute("fill", "none");
    path.setAttribute("stroke", colour(this.penColor));
    path.setAttribute("stroke-width", "1");
    path.setAttribute("stroke-linecap", "butt");
    if (dashes) {
      path.setAttribute("stroke-dasharray", dashes);
      path.setAttribute("stroke-dashoffset", "0");
    }
    this.add(entry, path, box);
  }

  /**
   * @param {{ items: Item[], group: SVGGElement }} entry
   * @param {number} x @param {number} y @param {string} text
   */
  text(entry, x, y, text) {
    const { advance, ascent, descent } = measureText(text);
    const height = ascent + descent;
    // Texts are painted only where their box meets the surface; the current
    // point moves to the end of the text, wrapping as the pixel fields do.
    if (x + advance > 0 && x < this.width && y + height > 0 && y < this.height) {
      const box = this.rect(x, y, advance, height);
      box.setAttribute("fill", BACKGROUND);
      const t = document.createElementNS(SVG, "text");
      t.setAttribute("x", num(x));
      t.setAttribute("y", num(y + ascent));
      t.setAttribute("fill", "#000000");
      t.setAttributeNS("http://www.w3.org/XML/1998/namespace", "xml:space", "preserve");
      t.textContent = text;
      const bbox = [x, y, x + advance, y + height];
      this.add(entry, box, bbox);
      this.add(entry, t, bbox);
    }
    this.current = [(x + Math.round(advance)) | 0, y];
  }

  /**
   * @param {{ items: Item[], group: SVGGElement }} entry
   * @param {number} x1 @param {number} y1 @param {number} x2 @param {number} y2
   */
  rectangle(entry, x1, y1, x2, y2) {
    const l = Math.min(x1, x2);
    const t = Math.min(y1, y2);
    const width = Math.max(x1, x2) - l;
    const height = Math.max(y1, y2) - t;
    if (width < 1 || height < 1) return;
    const fill = this.rect(l, t, width, height);
    fill.setAttribute("fill", BACKGROUND);
    const box = [l, t, l + width, t + height];
    this.add(entry, fill, box);
    // The four sides, each along its own pixels, the pattern going on from
    // one side to the next as the window's outline runs clockwise.
    const w = width - 1;
    const h = height - 1;
    const r = l + width;
    const b = t + height;
    const sides = [
      [l + 1, t + 0.5, r, t + 0.5],
      [r - 0.5, t + 1, r - 0.5, b],
      [r - 1, b - 0.5, l, b - 0.5],
      [l + 0.5, b - 1, l + 0.5, t],
    ];
    const lengths = [w, h, w, h];
    const dashes = DASHES[/** @type {keyof typeof DASHES} */ (this.penStyle)];
    let along = 0;
    sides.forEach(([ax, ay, bx, by], i) => {
      if (lengths[i] > 0) {
        const path = document.createElementNS(SVG, "path");
        path.setAttribute("d", `M${num(ax)},${num(ay)} L${num(bx)},${num(by)}`);
        path.setAttribute("fill", "none");
        path.setAttribute("stroke", colour(this.penColor));
        path.setAttribute("stroke-width", "1");
        path.setAttribute("stroke-linecap", "butt");
        if (dashes) {
          path.setAttribute("stroke-dasharray", dashes);
          path.setAttribute("stroke-dashoffset", String(along));
        }
        this.add(entry, path, box);
      }
      along += lengths[i];
    });
  }

  /**
   * The window's Clear: pen white, the rectangle from (0, 0) to (extent,
   * extent). What it paints over entirely is dropped from the document.
   * @param {number} extent
   */
  clearCommand(extent) {
    const entry = this.begin();
    this.paint(entry, ["color", [255, 255, 255]]);
    this.paint(entry, ["rect", 0, 0, extent, extent]);
    let kept = 0;
    for (const g of this.groups) {
      if (g === entry) continue;
      g.items = g.items.filter((item) => {
        // What lies outside the surface is never seen: only the part on it counts.
        const [x0, y0, x1, y1] = [Math.max(item.box[0], 0), Math.max(item.box[1], 0), Math.min(item.box[2], this.width), Math.min(item.box[3], this.height)];
        const covered = x1 <= x0 || y1 <= y0 || (x1 <= extent && y1 <= extent);
        if (covered) item.element.remove();
        return !covered;
      });
      kept += g.items.length;
    }
    this.groups = this.groups.filter((g) => g === entry || g.items.length > 0);
    for (const g of [...this.layers.children]) if (!this.groups.some((e) => e.group === g)) g.remove();
    if (kept === 0) {
      entry.group.remove();
      this.groups = [];
    }
  }

  /** A blank surface, as the window opens (the slider's redraws start so). */
  reset() {
    this.layers.replaceChildren();
    this.groups = [];
    this.penColor = [0, 0, 0];
    this.penStyle = "solid";
    this.current = [0, 0];
  }

  /** Starts a Run's drawing in a group of its own. */
  beginRun() {
    this.begin();
  }

  /** The diagram as a standalone SVG document, as shown. */
  documentText() {
    const copy = /** @type {SVGSVGElement} */ (this.svg.cloneNode(true));
    copy.removeAttribute("role");
    const title = document.createElementNS(SVG, "title");
    title.textContent = this.svg.getAttribute("aria-label");
    copy.prepend(title);
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(copy) + "\n";
  }
}
