//# allFunctionsCalledOnLoad
// The page's side of the calculator: fields in, the command line's exact report out.
// The comment above asks the browser to compile every function with the script: each one runs
// on the way to the first report, and compiling them one by one on first call costs more.
(function () {
  "use strict";

  const FIELDS = ["voltage", "current", "frequency"];
  const CAPACITANCE_LINE = "Matched capacitance";

  // The elements the page writes to, looked up once.
  const $ = {};
  for (const id of [...FIELDS, ...FIELDS.map((field) => field + "-remark"), "calculator",
                    "compute", "copy", "status", "output", "result", "nanofarads", "command",
                    "exit-status", "copied", "calculator-module"]) {
    $[id] = document.getElementById(id);
  }

  // The browser's own decoder where there is one: a loop in script costs milliseconds at start.
  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The calculator's module instantiated: it imports nothing. run(parameters) takes the
  // parameters as Uint8Arrays (program name not included) and returns {status, output,
  // consumed}: the output's bytes, and for each parameter how many of its bytes the calculator's
  // reader took as the number (-1 for none).
  function calculator(module) {
    const entry = new WebAssembly.Instance(module).exports;
    entry._initialize();
    const name = new TextEncoder().encode("neocap");
    return {
      run(parameters) {
        const args = [name, ...parameters];
        let needed = 0;
        for (const arg of args) needed += arg.length + 1;
        if (needed > entry.neocap_arguments_size()) throw new RangeError("parameters too long");
        const target = new Uint8Array(entry.memory.buffer, entry.neocap_arguments(), needed);
        let offset = 0;
        for (const arg of args) {
          target.set(arg, offset);
          target[offset + arg.length] = 0;
          offset += arg.length + 1;
        }
        const status = entry.neocap_run(args.length);
        if (status < 0) throw new RangeError("too many parameters");
        const output = new Uint8Array(entry.memory.buffer, entry.neocap_output(),
                                      entry.neocap_output_size()).slice();
        const consumed = parameters.map((_, i) => entry.neocap_consumed(i + 1));
        return { status, output, consumed };
      },
    };
  }

  // The parameters exactly as typed; an empty frequency is left out (the 60 Hz default).
  function parameters() {
    const typed = [$.voltage.value, $.current.value];
    if ($.frequency.value !== "") typed.push($.frequency.value);
    return typed;
  }

  // What the calculator made of a field, in words, when it did not read all of it. consumed
  // counts the UTF-8 bytes its reader took, all of them ASCII, so it is also the count of the
  // text's leading characters that were read.
  function remarkOn(text, bytes, consumed) {
    if (bytes.length === 0) return "Empty: read as 0.";
    if (consumed >= bytes.length) return "";
    const rest = "\u201c" + text.slice(consumed) + "\u201d";
    if (consumed === 0) return "No number: read as 0, " + rest + " ignored.";
    return "Read as " + text.slice(0, consumed).trim() + ", " + rest + " ignored.";
  }

  const isDigits = (text) => text.length > 0 && [...text].every((c) => c >= "0" && c <= "9");

  // The report's capacitance in nanofarads: its printed digits with the point three places on,
  // a shift of the text and no second calculation. None without a report, or for a figure that
  // is not digits (inf, nan).
  function nanofarads(output) {
    const line = output.split("\n").find((text) => text.startsWith(CAPACITANCE_LINE));
    if (!line || !line.endsWith(" uF")) return "";
    let figure = line.slice(line.indexOf(": ") + 2, -3);
    const sign = figure.startsWith("-") ? "-" : "";
    figure = figure.slice(sign.length);
    const [units, decimals] = figure.split(".");
    if (!isDigits(units) || decimals === undefined || !isDigits(decimals) ||
        decimals.length < 4) {
      return "";
    }
    let whole = units + decimals.slice(0, 3);
    while (whole.length > 1 && whole[0] === "0") whole = whole.slice(1);
    return `Matched capacitance in nanofarads: ${sign}${whole}.${decimals.slice(3)} nF`;
  }

  // The usage text reads no number, so it gets no remarks.
  function showRemarks(typed, encoded, consumed, readAny) {
    FIELDS.forEach((field, i) => {
      const text = readAny && i < typed.length ? remarkOn(typed[i], encoded[i], consumed[i]) : "";
      const remark = $[field + "-remark"];
      remark.textContent = text;
      remark.hidden = text === "";
    });
  }

  const SHELL_SAFE = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";

  // A parameter as a POSIX shell would need it to arrive unchanged.
  function quoted(parameter) {
    if (parameter !== "" && [...parameter].every((c) => SHELL_SAFE.includes(c))) return parameter;
    return "'" + parameter.split("'").join("'\\''") + "'";
  }

  const isUsage = (output) => output.startsWith("[neocap");

  // The outcome in words; a rejection quotes the calculator's message.
  function describe(status, output) {
    if (status !== 0) return "Rejected: " + output.trim();
    return isUsage(output) ? "Usage text" : "Report";
  }

  // What the exit status means at a prompt, where scripts read it.
  function exitStatus(status, output) {
    const what = status !== 0 ? "message" : isUsage(output) ? "usage text" : "report";
    const meaning = status === 0 ? "success" : "failure";
    return `It prints the same ${what} and exits with status ${status} (${meaning}).`;
  }

  // The calculator's output is ASCII: its fixed texts and printed figures, never a parameter.
  const ascii = (bytes) => String.fromCharCode.apply(null, bytes);

  function show(neocap, encoder) {
    const typed = parameters();
    const encoded = typed.map((p) => encoder.encode(p));
    const result = neocap.run(encoded);
    const output = ascii(result.output);
    showRemarks(typed, encoded, result.consumed, !isUsage(output));
    $.output.textContent = output;
    $.output.classList.toggle("error", result.status !== 0);
    $.nanofarads.textContent = nanofarads(output);
    $.nanofarads.hidden = $.nanofarads.textContent === "";
    $.status.textContent = describe(result.status, output);
    $.command.textContent = ["neocap", ...typed.map(quoted)].join(" ");
    $["exit-status"].textContent = exitStatus(result.status, output);
    $.copied.textContent = "";
    // Above where a phone's keyboard would cover it: at the next frame, which lays the page out
    // anyway, so that the report is not held back by a layout forced here.
    window.requestAnimationFrame(() => $.result.scrollIntoView({ block: "start" }));
  }

  async function copyCommand() {
    const text = $.command.textContent;
    try {
      await navigator.clipboard.writeText(text);
      $.copied.textContent = "Copied.";
    } catch {
      const range = document.createRange();
      range.selectNodeContents($.command);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      $.copied.textContent = "Selected: copy it with your keyboard.";
    }
  }

  // Compiled at once: the module is a few kilobytes, and an asynchronous compile of it costs
  // the page tens of milliseconds in hops between threads before the first report.
  function start() {
    const module = new WebAssembly.Module(fromBase64($["calculator-module"].textContent));
    const neocap = calculator(module);
    window.neocap = neocap; // the tests call the calculator directly too
    const encoder = new TextEncoder();
    $.calculator.addEventListener("submit", (event) => {
      event.preventDefault();
      show(neocap, encoder);
    });
    $.copy.addEventListener("click", copyCommand);
    $.compute.disabled = false;
    $.status.textContent = "Ready.";
    window.neocapReadyAt = performance.now();
    document.body.dataset.ready = "true";
  }

  try {
    start();
  } catch (error) {
    $.status.textContent = "Error: the calculator could not start (" + error.message + ").";
  }
})();
