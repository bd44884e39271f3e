// Screenshots of both analyses at desktop and phone width for the README:
// docs/screenshots/web-{pn,schottky}-{desktop,phone}.png (or the folder given).
//   bash scripts/web.sh --build-only && node web/tests/screenshots.mjs

import path from "node:path";
import { serve, launch, openPage, root } from "./browser.mjs";

const out = path.resolve(process.argv[2] ?? path.join(root, "docs/screenshots"));
const server = await serve();
const browser = await launch();
const shots = [
  { name: "desktop", viewport: { width: 1280, height: 860 } },
  { name: "phone", viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
];
try {
  for (const shot of shots) {
    for (const kind of ["pn", "schottky"]) {
      const { page, context } = await openPage(browser, server.url, { viewport: shot.viewport });
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      await page.click(`#diode-${kind}`);
      if (kind === "schottky") await page.click("#schottky-RadioButton4");
      const va = kind === "pn" ? "#pn-Edit6" : "#schottky-Edit5";
      // A forward and a reverse Run drawn over each other, as in the window.
      await page.click(`#${kind}-Button1`);
      await page.waitForFunction(() => !window.kavrelonPage.views.some((v) => v.busy));
      await page.click(va, { clickCount: 3 });
      await page.type(va, "-2");
      await page.click(`#${kind}-Button1`);
      await page.waitForFunction(() => !window.kavrelonPage.views.some((v) => v.busy));
      await page.click(`#${kind}-Button3`);
      await page.evaluate(() => document.activeElement.blur());
      const file = path.join(out, `web-${kind}-${shot.name}.png`);
      if (shot.name === "desktop") await page.screenshot({ path: file });
      else await (await page.$(`#analysis-${kind} .window`)).screenshot({ path: file });
      console.log(file);
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
}
