// The page's side of the calculator: fields in, the command line's exact report out.
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The browser's own decoder where there is one: a loop in script costs milliseconds at start.
  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  const FIELDS = ["voltage", "current", "frequency"];

  // The parameters exactly as typed; an empty frequency is left out (the 60 Hz default).
  function parameters() {
    const typed = [$("voltage").value, $("current").value];
    if ($("frequency").value !== "") typed.push($("frequency").value);
    return typed;
  }

  // What the calculator made of a field, in words, when it did not read all of it; consumed is
  // the count of bytes its own reader took as the number, which are always ASCII.
  function remarkOn(bytes, consumed) {
    if (bytes.length === 0) return "Empty: read as 0.";
    if (consumed >= bytes.length) return "";
    const rest = "\u201c" + decoder.decode(bytes.subarray(consumed)) + "\u201d";
    if (consumed === 0) return "No number: read as 0, " + rest + " ignored.";
    const read = decoder.decode(bytes.subarray(0, consumed)).trim();
    return "Read as " + read + ", " + rest + " ignored.";
  }

  // The report's capacitance in nanofarads: its printed digits with the point three places on,
  // a shift of the text and no second calculation. None without a report.
  function nanofarads(output) {
    const figure = /^Matched capacitance +: (-?)(\d+)\.(\d{3})(\d+) uF$/m.exec(output);
    if (!figure) return "";
    const [, sign, units, thousandths, rest] = figure;
    const whole = (units + thousandths).replace(/^0+(?=\d)/, "");
    return `Matched capacitance in nanofarads: ${sign}${whole}.${rest} nF`;
  }

  // The usage text reads no number, so it gets no remarks.
  function showRemarks(encoded, consumed, readAny) {
    FIELDS.forEach((field, i) => {
      const text = readAny && i < encoded.length ? remarkOn(encoded[i], consumed[i]) : "";
      $(field + "-remark").textContent = text;
      $(field + "-remark").hidden = text === "";
    });
  }

  // A parameter as a POSIX shell would need it to arrive unchanged.
  function quoted(parameter) {
    if (/^[A-Za-z0-9_@%+=:,./-]+$/.test(parameter)) return parameter;
    return "'" + parameter.replace(/'/g, "'\\''") + "'";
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

  function show(calculator) {
    const typed = parameters();
    const encoded = typed.map((p) => encoder.encode(p));
    const result = calculator.run(encoded);
    const output = decoder.decode(result.output);
    showRemarks(encoded, result.consumed, !isUsage(output));
    $("output").textContent = output;
    $("output").classList.toggle("error", result.status !== 0);
    $("nanofarads").textContent = nanofarads(output);
    $("nanofarads").hidden = $("nanofarads").textContent === "";
    $("status").textContent = describe(result.status, output);
    $("command").textContent = ["neocap", ...typed.map(quoted)].join(" ");
    $("exit-status").textContent = exitStatus(result.status, output);
    $("copied").textContent = "";
    // Above where a phone's keyboard would cover it: at the next frame, which lays the page out
    // anyway, so that the report is not held back by a layout forced here.
    window.requestAnimationFrame(() => $("result").scrollIntoView({ block: "start" }));
  }

  async function copyCommand() {
    const text = $("command").textContent;
    try {
      await navigator.clipboard.writeText(text);
      $("copied").textContent = "Copied.";
    } catch {
      const range = document.createRange();
      range.selectNodeContents($("command"));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      $("copied").textContent = "Selected: copy it with your keyboard.";
    }
  }

  // Compiled at once: the module is a few kilobytes, and an asynchronous compile of it costs
  // the page tens of milliseconds in hops between threads before the first report.
  function start() {
    const module = new WebAssembly.Module(fromBase64(window.NEOCAP_WASM));
    const calculator = NeocapWasi.calculator(module);
    window.neocap = calculator; // the tests call the calculator directly too
    $("calculator").addEventListener("submit", (event) => {
      event.preventDefault();
      show(calculator);
    });
    $("copy").addEventListener("click", copyCommand);
    $("compute").disabled = false;
    $("status").textContent = "Ready.";
    window.neocapReadyAt = performance.now();
    document.body.dataset.ready = "true";
  }

  try {
    start();
  } catch (error) {
    $("status").textContent = "Error: the calculator could not start (" + error.message + ").";
  }
})();
