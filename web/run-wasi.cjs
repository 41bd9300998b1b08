#!/usr/bin/env node
// Runs a WASI command (neocap.wasm) under node with its arguments' bytes unchanged: node decodes
// process.argv as UTF-8, which would change bytes such as 0xFF, so they are read from the raw
// command line. Usage: node run-wasi.cjs program.wasm [arguments...]
//
// Batch mode, for tests that run thousands of command lines: node run-wasi.cjs --batch
// program.wasm reads a JSON array of argument vectors (each an array of base64 texts, the
// program name not included) from standard input and runs the program once per vector, a fresh
// instance each time, in this one process. It writes a JSON array of {stdout, stderr, status},
// the outputs in base64: starting node once instead of once per line saves nearly all the time.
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

// One run with its output kept: a trap (not an exit) is reported as status -1 with its message
// on standard error, so that the caller sees it as a failure of that line alone.
function captured(wasm, args) {
  const streams = { 1: [], 2: [] };
  let status;
  try {
    status = runCommand(wasm, args, (fd, bytes) => streams[fd].push(Buffer.from(bytes)));
  } catch (error) {
    streams[2].push(Buffer.from(`run-wasi: ${error}\n`));
    status = -1;
  }
  const base64 = (chunks) => Buffer.concat(chunks).toString("base64");
  return { stdout: base64(streams[1]), stderr: base64(streams[2]), status };
}

function runBatch(wasm, name) {
  const vectors = JSON.parse(fs.readFileSync(0, "utf8"));
  const results = vectors.map((vector) =>
    captured(wasm, [name, ...vector.map((arg) => Buffer.from(arg, "base64"))]));
  write(1, Buffer.from(JSON.stringify(results)));
  return 0;
}

const batch = process.argv[2] === "--batch";
const program = process.argv[batch ? 3 : 2];
if (!program) {
  process.stderr.write("usage: node run-wasi.cjs [--batch] program.wasm [arguments...]\n");
  process.exit(2);
}
const wasm = new WebAssembly.Module(fs.readFileSync(program));
const name = Buffer.from(path.basename(program, ".wasm"));
if (batch) {
  process.exitCode = runBatch(wasm, name);
} else {
  const parameters = rawArguments(process.argv.length - 3);
  process.exitCode = runCommand(wasm, [name, ...parameters], write);
}
