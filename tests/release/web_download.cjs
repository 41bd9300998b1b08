#!/usr/bin/env node
// Carries out the web zip's README.txt as its user would, in the system's Chromium: the page it
// says to open, opened from file://, and the folder it says to put on a web server, served from
// 127.0.0.1, each given 12000 V, 120 mA and 60 Hz, must show the report README.txt shows, which
// is the README's example. The files README.txt names must be in the zip.
// Usage: node web_download.cjs --folder <the web zip, unpacked>/neocap-<version>-web
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { URL, pathToFileURL } = require("url");

const { chromium, computes, findChromium, LAUNCH_ARGS, options,
        Results } = require("../web/chromium.cjs");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };

// A static web server for the folder, as any host would serve its files.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://host").pathname).slice(1);
    const file = path.join(folder, name === "" ? "index.html" : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "text/plain" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// A report's lines, without blank lines and indents.
const lines = (text) => text.split(/\r?\n/).map((line) => line.trim()).filter((line) => line);

// The README's example report for neocap 12000 120 60.
function exampleReport() {
  const readme = fs.readFileSync(path.join(__dirname, "..", "..", "README.md"), "utf8");
  return readme.split("$ neocap 12000 120 60\n")[1].split("```")[0];
}

// What README.txt says to open and to serve, and the report it shows.
function instructions(readme) {
  const page = /open the page (\S+\.html)/.exec(readme);
  const site = /files of the folder (\S+) to/.exec(readme);
  const shown = /it shows\n\n((?: {4}.*\n)+)/.exec(readme);
  if (!page || !site || !shown) {
    throw new Error("README.txt names no page to open, no folder to serve or no report");
  }
  return { page: page[1], site: site[1], shown: shown[1] };
}

async function main() {
  const folder = path.resolve(options("folder").folder);
  const results = new Results();
  const readme = fs.readFileSync(path.join(folder, "README.txt"), "utf8");
  const said = instructions(readme);
  const report = exampleReport();
  results.check("README.txt shows the README's report",
                lines(said.shown).join("\n") === lines(report).join("\n"), said.shown);
  for (const name of new Set(readme.match(/\b[\w-]+\.(?:html|md)\b|\bLICENSE\b/g))) {
    results.check(`README.txt names ${name}`, fs.existsSync(path.join(folder, name)),
                  "the zip does not hold it");
  }
  const site = path.join(folder, said.site);
  const server = await serve(site);
  let browser = null;
  try {
    // Started inside: should it fail, the server is still closed, and the test ends.
    browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                      args: LAUNCH_ARGS });
    const places = [["opened from disk", pathToFileURL(path.join(folder, said.page)).href],
                    ["served", `http://127.0.0.1:${server.address().port}/`]];
    for (const [how, address] of places) {
      const page = await browser.newPage();
      await page.goto(address);
      const shown = await computes(page);
      results.check(`${said.page} ${how} computes the report`, shown === report,
                    JSON.stringify(shown));
      console.log(`web zip: ${how === "served" ? `${said.site}/ served` : said.page} at ` +
                  `${address}: 12000 V, 120 mA, 60 Hz give ${JSON.stringify(shown)}`);
      await page.close();
    }
  } finally {
    await browser?.close();
    server.close();
  }
  results.finish("web zip");
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
