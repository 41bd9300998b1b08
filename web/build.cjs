#!/usr/bin/env node
// Writes the self-contained page: index.html with its style sheet and scripts inlined and the
// calculator module embedded as base64, so that it works opened straight from disk.
// Usage: node build.cjs calculator.wasm output.html
"use strict";
const fs = require("fs");
const path = require("path");

const [wasmFile, outputFile] = process.argv.slice(2);
if (!wasmFile || !outputFile) {
  process.stderr.write("usage: node build.cjs calculator.wasm output.html\n");
  process.exit(2);
}
const here = __dirname;
const read = (name) => fs.readFileSync(path.join(here, name), "utf8");

function replaceOnce(text, from, to) {
  if (!text.includes(from)) throw new Error(`index.html has no ${from}`);
  return text.replace(from, () => to);
}

const wasm = fs.readFileSync(wasmFile).toString("base64");
let page = read("index.html");
page = replaceOnce(page, '<link rel="stylesheet" href="style.css">',
                   `<style>\n${read("style.css")}</style>`);
// The module as a data block, not a script: the browser stores its text without compiling it.
page = replaceOnce(page, '<script type="text/plain" id="calculator-module"></script>',
                   `<script type="text/plain" id="calculator-module">${wasm}</script>`);
page = replaceOnce(page, '<script src="page.js"></script>', `<script>\n${read("page.js")}</script>`);
fs.mkdirSync(path.dirname(outputFile), { recursive: true });
fs.writeFileSync(outputFile, page);
console.log(`${path.basename(outputFile)}: ${Buffer.byteLength(page)} bytes`);
