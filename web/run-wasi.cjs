#!/usr/bin/env node
// Runs a WASI command (neocap.wasm) under node with its arguments' bytes unchanged: node decodes
// process.argv as UTF-8, which would change bytes such as 0xFF, so they are read from the raw
// command line. Usage: node run-wasi.cjs program.wasm [arguments...]
"use strict";
const fs = require("fs");
const path = require("path");
const { runCommand } = require("./wasi.js");

// The raw bytes of this process's trailing arguments, from /proc where there is one.
function rawArguments(count) {
  if (count === 0) return [];
  let raw;
  try {
    raw = fs.readFileSync("/proc/self/cmdline");
  } catch {
    return process.argv.slice(-count).map((a) => Buffer.from(a));
  }
  const entries = [];
  let start = 0;
  for (let i = 0; i < raw.length; i++) {
    if (raw[i] === 0) {
      entries.push(raw.subarray(start, i));
      start = i + 1;
    }
  }
  return entries.slice(-count);
}

function write(fd, bytes) {
  let offset = 0;
  while (offset < bytes.length) offset += fs.writeSync(fd, bytes, offset, bytes.length - offset);
}

const program = process.argv[2];
if (!program) {
  process.stderr.write("usage: node run-wasi.cjs program.wasm [arguments...]\n");
  process.exit(2);
}
const parameters = rawArguments(process.argv.length - 3);
const wasm = new WebAssembly.Module(fs.readFileSync(program));
const name = Buffer.from(path.basename(program, ".wasm"));
process.exitCode = runCommand(wasm, [name, ...parameters], write);
