#!/usr/bin/env node
// The installable site in the system's Chromium, as a person's browser keeps it: a persistent
// profile, the site served over HTTP from 127.0.0.1 by a server this test starts and stops. It
// must be installable (no installability or manifest errors), compute offline after one visit,
// and give way to a rebuilt site with a changed page.
// Usage: node site_test.cjs --site build/web/web/site --page build/web/web/neocap.html
//        --builder web/site.cjs
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const { URL } = require("url");
const path = require("path");
const { setTimeout: sleep } = require("timers/promises");

const { chromium, expect, findChromium, LAUNCH_ARGS, options, Results,
        whenReady } = require("./chromium.cjs");

const REPORT = "\nTransformer impedence  : 100000.000 ohm(s)\n" +
               "Matched capacitance    : 0.02652583 uF\n" +
               "Wattage                : 1440.00 watts\n";

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };

// A static host for the folder: files as they are now, never cached by the browser.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://host").pathname).slice(1);
    const file = path.join(folder, name === "" ? "index.html" : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "text/plain",
                              "Cache-Control": "no-cache" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function copySite(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of fs.readdirSync(from)) fs.copyFileSync(path.join(from, name), path.join(to, name));
}

const cacheOf = (folder) => /const CACHE = "([^"]+)"/.exec(
  fs.readFileSync(path.join(folder, "sw.js"), "utf8"))[1];

async function computes(page) {
  await whenReady(page);
  await page.getByLabel("Voltage (V)").fill("12000");
  await page.getByLabel("Current (mA)").fill("120");
  await page.getByLabel(/^Frequency \(Hz\)/).fill("60");
  await page.getByRole("button", { name: "Compute" }).click();
  return page.locator("#output").textContent();
}

// Until the worker controls the page and its caches are exactly the named one.
async function settled(page, cache) {
  for (let tries = 0; tries < 300; tries++) {
    const state = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      caches: await window.caches.keys(),
    }));
    if (state.controlled && state.caches.length === 1 && state.caches[0] === cache) return;
    await sleep(100);
  }
  throw new Error(`the site's worker never settled on the cache ${cache}`);
}

async function checkInstallable(page, results) {
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  results.check("installable", installabilityErrors.length === 0,
                JSON.stringify(installabilityErrors));
  const manifest = await cdp.send("Page.getAppManifest");
  results.check("manifest read without errors", manifest.errors.length === 0 && manifest.data,
                JSON.stringify(manifest.errors));
  console.log(`site: installability errors ${JSON.stringify(installabilityErrors)}, ` +
              `manifest errors ${JSON.stringify(manifest.errors)}`);
  const icons = JSON.parse(manifest.data || "{}").icons || [];
  results.check("a maskable icon", icons.some((icon) => icon.purpose === "maskable"),
                JSON.stringify(icons));
}

async function checkRebuild(page, site, opts, results) {
  const changed = path.join(site, "..", "changed.html");
  fs.writeFileSync(changed, fs.readFileSync(opts.page, "utf8")
    .replace("<h1>neocap</h1>", "<h1>neocap, rebuilt</h1>"));
  execFileSync(process.execPath, [opts.builder, changed, site]);
  await page.reload();
  await settled(page, cacheOf(site));
  await page.reload();
  await expect(page.locator("h1")).toHaveText("neocap, rebuilt");
  await page.context().setOffline(true);
  await page.reload();
  const heading = await page.locator("h1").textContent();
  results.check("rebuilt page offline", heading === "neocap, rebuilt", heading);
  results.check("rebuilt page computes offline", await computes(page) === REPORT, "wrong report");
  await page.context().setOffline(false);
}

async function main() {
  const opts = options("site", "page", "builder");
  const results = new Results();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "neocap-site-"));
  const site = path.join(scratch, "site");
  copySite(path.resolve(opts.site), site);
  const server = await serve(site);
  const context = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    executablePath: findChromium(), headless: true, args: LAUNCH_ARGS,
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    results.check("computes online", await computes(page) === REPORT, "wrong report");
    await settled(page, cacheOf(site));
    await checkInstallable(page, results);

    await context.setOffline(true);
    await page.reload();
    results.check("computes offline", await computes(page) === REPORT, "wrong report");
    await context.setOffline(false);

    await checkRebuild(page, site, opts, results);
    results.check("no page error", errors.length === 0, errors.join("; "));
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  results.finish("site");
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
