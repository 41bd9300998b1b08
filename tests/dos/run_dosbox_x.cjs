// Runs a batch file in DOSBox-X (the WebAssembly build from the emulators package) headless under
// node: the files of a folder go in, RUN.BAT runs, and every file it wrote comes back into the
// folder. The batch ends by echoing NEOCAP-BATCH-DONE; what goes to handle 1 is echoed to stdout.
// Usage: node run_dosbox_x.cjs FOLDER CONF-FILE TIMEOUT-SECONDS
"use strict";

const fs = require("fs");
const path = require("path");

const [folder, confFile, timeoutSeconds] = process.argv.slice(2);
const kDone = "NEOCAP-BATCH-DONE";  // the batch echoes it last

function inputs() {
  const entries = [];
  const walk = (relative) => {
    for (const name of fs.readdirSync(path.join(folder, relative))) {
      const file = path.join(relative, name);
      if (fs.statSync(path.join(folder, file)).isDirectory()) {
        walk(file);
      } else {
        // A copy: small Buffers share one pooled ArrayBuffer, which the emulator reads whole.
        entries.push({ path: file, contents: new Uint8Array(fs.readFileSync(path.join(folder, file))) });
      }
    }
  };
  walk("");
  return entries;
}

function filesOf(node, prefix, out) {
  for (const child of node.nodes || []) {
    const name = prefix ? `${prefix}/${child.name}` : child.name;
    if (child.nodes) filesOf(child, name, out);
    else out.push(name);
  }
  return out;
}

async function main() {
  require("emulators");
  const { emulators } = globalThis;  // the bundle sets a global, it exports nothing
  emulators.pathPrefix = path.join(__dirname, "node_modules", "emulators", "dist") + "/";
  const conf = fs.readFileSync(confFile, "utf8");
  const ci = await emulators.dosboxXNode([
    { dosboxConf: conf, jsdosConf: { version: "8" } }, ...inputs()]);
  // Waiting on the console, not on the file system: reading the file tree while a program runs
  // crashed the emulator.
  let console = "";
  const finished = new Promise((resolve) => {
    ci.events().onStdout((text) => {
      process.stdout.write(text);
      console += text;
      if (console.includes(kDone)) resolve(true);
    });
  });
  const timer = new Promise((resolve) => setTimeout(resolve, Number(timeoutSeconds) * 1000, false));
  if (!(await Promise.race([finished, timer]))) {
    process.stderr.write("DOSBox-X: the batch did not finish in time\n");
    process.exit(2);
  }
  // Back come the DOS files, not the emulator's own (.jsdos: its configuration).
  const names = filesOf(await ci.fsTree(), "", []).filter((name) => !name.includes(".jsdos"));
  for (const name of names) {
    const target = path.join(folder, name.replace(/^\/?(home\/web_user\/)?/, ""));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await ci.fsReadFile(name));
  }
  await ci.exit();
  process.exit(0);
}

main().catch((error) => {
  process.stderr.write(`DOSBox-X: ${error}\n`);
  process.exit(2);
});
