#!/usr/bin/env node
// Times the page's start against a blank page with one field, in the same browser run: from
// navigation to the first report, seven runs of each taken in turns. Prints both medians and
// their ratio, and exits with status 1 when the page takes more than 1.2 times the blank one.
// Timing on a busy machine misleads, so this is run by hand on idle cores, not by CTest:
//   taskset -c 0,1 node tests/web/startup.cjs --page build/web/web/neocap.html
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");

const { chromium, findChromium, LAUNCH_ARGS, options } = require("./chromium.cjs");

const RUNS = 7;
const LIMIT = 1.2;

// The yardstick for the page's start: a blank page with one field, whose report is the field's text.
const BLANK = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>blank</title></head>
<body><form id="calculator"><label>Voltage (V) <input id="voltage"></label></form>
<pre id="output"></pre><script>
document.getElementById("calculator").addEventListener("submit", (event) => {
  event.preventDefault();
  document.getElementById("output").textContent = document.getElementById("voltage").value;
});
window.neocapReadyAt = performance.now();
document.body.dataset.ready = "true";
</script></body></html>
`;

// Milliseconds from navigation to the first report: until the page is ready, plus one submission
// of filled fields made then. The test's wait for the ready mark is left out.
async function firstReport(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === "true", null,
                             { timeout: 30000 });
  const ms = await page.evaluate(() => {
    for (const [id, value] of [["voltage", "12000"], ["current", "120"], ["frequency", "60"]]) {
      if (document.getElementById(id)) document.getElementById(id).value = value;
    }
    const start = performance.now();
    document.getElementById("calculator").requestSubmit();
    if (document.getElementById("output").textContent === "") throw new Error("no report");
    return window.neocapReadyAt + performance.now() - start;
  });
  await page.close();
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The runs of each, taken in turns so that both see the same machine; returns the ratio.
async function measure(browser, pageUrl, folder) {
  const blankFile = path.join(folder, "blank.html");
  fs.writeFileSync(blankFile, BLANK);
  const context = await browser.newContext({ viewport: { width: 360, height: 740 } });
  const times = { page: [], blank: [] };
  for (let run = 0; run < RUNS; run++) {
    times.page.push(await firstReport(context, pageUrl));
    times.blank.push(await firstReport(context, pathToFileURL(blankFile).href));
  }
  await context.close();
  for (const [name, values] of Object.entries(times)) {
    console.log(`load to first report, ${name}: median ${median(values).toFixed(1)} ms ` +
                `(${values.map((v) => v.toFixed(1)).join(", ")})`);
  }
  const ratio = median(times.page) / median(times.blank);
  console.log(`page / blank: ${ratio.toFixed(2)} (limit ${LIMIT})`);
  return ratio;
}

async function main() {
  const opts = options("page");
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                          args: LAUNCH_ARGS });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "neocap-startup-"));
  try {
    const ratio = await measure(browser, pathToFileURL(path.resolve(opts.page)).href, scratch);
    process.exitCode = ratio <= LIMIT ? 0 : 1;
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
