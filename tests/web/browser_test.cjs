#!/usr/bin/env node
// Drives the self-contained page in headless Chromium (the system's, never a downloaded one)
// and compares every output with the native program's: through the fields, typed from the
// keyboard, and through the calculator entry. The command line the page shows for each field
// case must, run by /bin/sh with the native program as neocap, print the same. Also checks the
// remarks on slips, the layout on a phone's screen and a desktop's (nothing cut off or scrolling
// sideways), that the page makes no network request and logs no error, and takes screenshots.
// Usage: node browser_test.cjs --page neocap.html --cases cases.json --exe native/neocap
//        --screenshots folder
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");

const { chromium, expect, findChromium, LAUNCH_ARGS, options, Results,
        whenReady } = require("./chromium.cjs");

// The page's controls, found as a person finds them: by their labels.
function fieldsOf(page) {
  return [page.getByLabel("Voltage (V)"), page.getByLabel("Current (mA)"),
          page.getByLabel(/^Frequency \(Hz\)/)];
}

async function typeFields(page, fields) {
  const inputs = fieldsOf(page);
  for (const input of inputs) await input.fill("");
  await inputs[0].focus();
  for (const [i, text] of [fields[0], fields[1], fields[2] ?? ""].entries()) {
    if (i > 0) await page.keyboard.press("Tab");
    await page.keyboard.type(text);
  }
  await page.keyboard.press("Enter");
}

// The same without typing each key, where the keyboard is not what is tested.
async function fillFields(page, fields) {
  const inputs = fieldsOf(page);
  for (const [i, input] of inputs.entries()) await input.fill(fields[i] ?? "");
  await inputs[2].press("Enter");
}

// The whole text, exactly: a string would be compared with its white space collapsed.
function exactly(text) {
  const escaped = text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  return new RegExp("^" + escaped + "$");
}

// Waits, retrying, for a locator to hold the text, or with null to be hidden; a failure is
// counted, not thrown.
async function expectText(results, label, locator, text) {
  try {
    if (text === null) await expect(locator).toBeHidden({ timeout: 5000 });
    else await expect(locator).toHaveText(text, { timeout: 5000 });
    results.check(label, true);
  } catch (error) {
    results.check(label, false, error.message.split("\n").slice(0, 4).join(" "));
  }
}

// The shown command line, run by the shell with neocap as the native program: what it prints
// and its exit status.
function throughShell(exe, command) {
  const run = spawnSync("/bin/sh", ["-c", 'neocap() { "$NEOCAP" "$@"; }; ' + command],
                        { env: { NEOCAP: exe }, stdio: ["ignore", "pipe", "pipe"], timeout: 60000 });
  return { stdout: run.stdout.toString("base64"), status: run.status };
}

// The previous case's texts are cleared first, so a text that does show is this case's.
async function checkFields(page, cases, exe, results) {
  for (const c of cases) {
    await page.evaluate(() => {
      for (const id of ["command", "output", "status"]) document.getElementById(id).textContent = "";
    });
    await typeFields(page, c.fields);
    const rejected = c.status !== 0;
    await expect(page.locator("#command")).not.toHaveText("");
    const command = await page.locator("#command").textContent();
    const shell = throughShell(exe, command);
    results.check(`fields: ${c.label} command line ${command}`,
                  shell.stdout === c.stdout && shell.status === c.status,
                  `through /bin/sh: status ${shell.status}, ` +
                  Buffer.from(shell.stdout, "base64").toString("latin1"));
    await expectText(results, `fields: ${c.label}`, page.locator("#output"),
                     exactly(Buffer.from(c.stdout, "base64").toString("latin1")));
    await expectText(results, `fields: ${c.label} shown as ${rejected ? "an error" : "a result"}`,
                     page.locator("#status"), rejected ? /^Rejected: \S/ : /^(Report|Usage text)$/);
    await expectText(results, `fields: ${c.label} exit status`, page.locator("#exit-status"),
                     new RegExp(` exits with status ${c.status} `));
    const marked = await page.locator("#output").evaluate((e) => e.classList.contains("error"));
    results.check(`fields: ${c.label} marked`, marked === rejected, `error mark ${marked}`);
  }
}

// Slips and clean fields: a remark appears under exactly the fields not read whole.
const SLIPS = [
  { fields: ["15,000", "30mA", "50 Hz"],
    remarks: [/^Read as 15, \u201c,000\u201d ignored\.$/, /^Read as 30, \u201cmA\u201d ignored\.$/,
              /^Read as 50, \u201c Hz\u201d ignored\.$/] },
  { fields: ["15000", "30", "50"], remarks: [null, null, null] },
  { fields: ["abc", " 30", "1e+"],
    remarks: [/^No number: read as 0, \u201cabc\u201d ignored\.$/, null,
              /^Read as 1, \u201ce\+\u201d ignored\.$/] },
  { fields: ["12000", "", ""], remarks: [null, /^Empty: read as 0\.$/, null] },
  { fields: ["-1.5e3V", "+INF", "60"], remarks: [/^Read as -1\.5e3, \u201cV\u201d ignored\.$/, null, null] },
  { fields: ["/?x", "30", "60"], remarks: [null, null, null] }, // the usage text reads nothing
  // Text beyond ASCII around the number: the remark quotes it whole.
  { fields: ["\u00bd", "30 \u00b5A", "60"],
    remarks: [/^No number: read as 0, \u201c\u00bd\u201d ignored\.$/,
              /^Read as 30, \u201c \u00b5A\u201d ignored\.$/, null] },
];

async function checkRemarks(page, results) {
  const remarks = ["#voltage-remark", "#current-remark", "#frequency-remark"];
  for (const slip of SLIPS) {
    await fillFields(page, slip.fields);
    for (const [i, want] of slip.remarks.entries()) {
      await expectText(results, `remark: ${JSON.stringify(slip.fields)} field ${i + 1}`,
                       page.locator(remarks[i]), want);
    }
  }
}

// The capacitance in nanofarads beside the report, as the report's digits with the point moved.
const NANOFARADS = [
  [["15000", "30", ""], "5.30516"],
  [["15,000", "30", "50"], "6366.19806"],
  [["-15000", "30", ""], "-5.30516"],
  [["1e-30", "30", ""], "79577474376287067005800251654144000.00000"],
  [["3.4e38", "1000", ""], "0.00000"],
  [["+INF", "30", ""], "0.00000"],
  [["/?", "", ""], null],
  [["15000", "0", ""], null],
];

async function checkNanofarads(page, results) {
  for (const [fields, want] of NANOFARADS) {
    await fillFields(page, fields);
    await expectText(results, `nanofarads: ${JSON.stringify(fields)}`, page.locator("#nanofarads"),
                     want && `Matched capacitance in nanofarads: ${want} nF`);
  }
}

async function checkEntry(page, cases, results) {
  const outcomes = await page.evaluate((entryCases) => {
    const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const encode = (bytes) => btoa(String.fromCharCode(...bytes));
    return entryCases.map((c) => {
      const result = window.neocap.run(c.args.map(decode));
      return { stdout: encode(result.output), status: result.status };
    });
  }, cases);
  cases.forEach((c, i) => {
    const got = outcomes[i];
    results.check(`entry: ${c.label}`, got.stdout === c.stdout && got.status === c.status,
                  `got ${got.status} ${Buffer.from(got.stdout, "base64").toString("latin1")}`);
  });
}

// What a person sees after Compute, measured in the page: anything wider than the screen or its
// box (cut off, or only seen by scrolling sideways), the report's font size, where the report
// starts, and which of the output's lines wrap.
function measureLayout() {
  const width = document.documentElement.clientWidth;
  const output = document.getElementById("output");
  const box = output.getBoundingClientRect();
  const style = window.getComputedStyle(output);
  const inner = { left: box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
                  right: box.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight) };
  const overflowing = [];
  if (document.documentElement.scrollWidth > width) overflowing.push("the page");
  for (const e of document.querySelectorAll("main, main *")) {
    const r = e.getBoundingClientRect();
    if (r.width === 0) continue;
    if (e.scrollWidth > e.clientWidth + 1 && window.getComputedStyle(e).display !== "inline") {
      overflowing.push(`${e.tagName}#${e.id} scrolls`);
    }
    if (r.left < -0.5 || r.right > width + 0.5) overflowing.push(`${e.tagName}#${e.id} off screen`);
  }
  const text = output.firstChild;
  const lines = [];
  let start = 0;
  for (const line of (text ? text.data : "").split("\n")) {
    const range = document.createRange();
    range.setStart(text, start);
    range.setEnd(text, start + line.length);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0);
    const outside = rects.some((r) => r.left < inner.left - 0.5 || r.right > inner.right + 0.5);
    lines.push({ length: line.length, rows: new Set(rects.map((r) => Math.round(r.top))).size,
                 outside });
    start += line.length + 1;
  }
  return { overflowing, lines, fontSize: parseFloat(style.fontSize), top: box.top,
           viewportHeight: window.innerHeight };
}

// The longest figures, the usage text, a message and an everyday report, at one screen size.
const LAYOUT_CASES = [
  ["longest figures", ["3.4e38", "1000", ""]],
  ["usage text", ["/?", "", ""]],
  ["a message", ["15000", "0", ""]],
  ["everyday report", ["15000", "15", "60"]],
];

async function checkLayout(page, screen, results) {
  for (const [label, fields] of LAYOUT_CASES) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await fillFields(page, fields);
    await expect(page.locator("#exit-status")).not.toHaveText("");
    // The page scrolls at its next frame.
    await page.evaluate(() => new Promise((resolve) => window.requestAnimationFrame(
      () => window.requestAnimationFrame(resolve))));
    const m = await page.evaluate(measureLayout);
    const name = `layout ${screen}: ${label}`;
    results.check(`${name} fits`, m.overflowing.length === 0, m.overflowing.join(", "));
    results.check(`${name} inside its box`, m.lines.every((l) => !l.outside),
                  JSON.stringify(m.lines));
    results.check(`${name} font`, m.fontSize >= 12, `${m.fontSize} px`);
    // Above the half of the screen a phone's keyboard covers.
    results.check(`${name} in view`, m.top >= 0 && m.top < m.viewportHeight / 2, `top ${m.top}`);
    if (label === "everyday report") {
      results.check(`${name} keeps its columns`, m.lines.some((l) => l.length === 43) &&
                    m.lines.every((l) => l.rows <= 1), JSON.stringify(m.lines));
    }
    if (label === "longest figures") {
      results.check(`${name} wraps`, m.lines.some((l) => l.rows > 1), JSON.stringify(m.lines));
    }
  }
}

// axe-core's rules on the page as it stands, in the light and the dark scheme; its script is
// put into the page as text, so nothing is fetched.
const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

async function checkAxe(page, label, results) {
  if (!await page.evaluate(() => "axe" in window)) await page.addScriptTag({ content: AXE });
  for (const colorScheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme });
    const violations = await page.evaluate(async () => {
      const found = await window.axe.run(document, { resultTypes: ["violations"] });
      return found.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target).join(" ")})`);
    });
    results.check(`axe ${label}, ${colorScheme}`, violations.length === 0, violations.join("; "));
    results.axeRuns = (results.axeRuns || 0) + 1;
  }
  await page.emulateMedia({ colorScheme: "light" });
}

// Only the frequency has a default, so only it shows a value before anything is typed.
async function checkPlaceholders(page, results) {
  // The single file is opened from disk: no manifest and no service worker, which need a host.
  const hosted = await page.evaluate(() => [document.querySelector('link[rel="manifest"]') !== null,
                                            document.documentElement.innerHTML.includes("sw.js")]);
  results.check("single file without manifest or worker", !hosted[0] && !hosted[1],
                JSON.stringify(hosted));
  const placeholders = await page.evaluate(() => ["voltage", "current", "frequency"].map(
    (id) => document.getElementById(id).placeholder));
  results.check("placeholders", JSON.stringify(placeholders) === '["","","60"]',
                JSON.stringify(placeholders));
}

// A page in a context of its own, with everything but the page itself stopped and counted.
async function openPage(browser, pageUrl, contextOptions) {
  const context = await browser.newContext(contextOptions);
  const watch = { requests: [], errors: [], intercepted: 0 };
  await context.route("**/*", (route) => {
    if (route.request().url() === pageUrl) return route.continue();
    watch.intercepted++;
    return route.abort();
  });
  const page = await context.newPage();
  page.on("request", (request) => {
    if (request.url() !== pageUrl) watch.requests.push(request.url());
  });
  page.on("console", (message) => {
    if (message.type() === "error") watch.errors.push(message.text());
  });
  page.on("pageerror", (error) => watch.errors.push(error.message));
  await page.goto(pageUrl);
  await whenReady(page);
  return { page, watch };
}

function checkQuiet(screen, watch, results) {
  results.check(`${screen}: no network request`,
                watch.requests.length === 0 && watch.intercepted === 0,
                `${watch.requests.length} requests, ${watch.intercepted} intercepted: ` +
                watch.requests.join(", "));
  results.check(`${screen}: no error logged`, watch.errors.length === 0, watch.errors.join("; "));
}

const SCREENS = [
  ["phone", { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true,
              hasTouch: true }],
  ["desktop", { viewport: { width: 1280, height: 800 } }],
];

async function main() {
  const opts = options("page", "cases", "exe", "screenshots");
  const cases = JSON.parse(fs.readFileSync(opts.cases, "utf8"));
  const results = new Results();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: LAUNCH_ARGS,
  });
  try {
    const pageUrl = pathToFileURL(path.resolve(opts.page)).href;
    for (const [screen, contextOptions] of SCREENS) {
      const { page, watch } = await openPage(browser, pageUrl, contextOptions);
      const readyAt = await page.evaluate(() => window.neocapReadyAt);
      console.log(`web: ${screen}: load to ready ${readyAt.toFixed(1)} ms`);
      await checkAxe(page, `${screen}, ready`, results);
      if (screen === "phone") {
        await checkPlaceholders(page, results);
        await checkFields(page, cases.fields, opts.exe, results);
        await checkRemarks(page, results);
        await checkNanofarads(page, results);
        await checkEntry(page, cases.entry, results);
      }
      await checkLayout(page, screen, results);
      await typeFields(page, ["15000", "0", ""]);
      await checkAxe(page, `${screen}, rejected`, results);

      await page.evaluate(() => window.scrollTo(0, 0));
      await typeFields(page, ["15,000", "30mA", "50 Hz"]);
      await checkAxe(page, `${screen}, report with remarks`, results);
      const shot = path.join(opts.screenshots, `page-${contextOptions.viewport.width}.png`);
      await page.screenshot({ path: shot, fullPage: true });
      console.log(`web: screenshot of a report with remarks in ${shot}`);
      checkQuiet(screen, watch, results);
      await page.context().close();
    }
  } finally {
    await browser.close();
  }
  console.log(`web: axe-core ${require("axe-core/package.json").version}, ${results.axeRuns} runs, ` +
              `${results.failures.filter((f) => f.startsWith("axe ")).length} with violations`);
  results.finish("web");
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
