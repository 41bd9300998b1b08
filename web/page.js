// The page's side of the calculator: fields in, the command line's exact report out, with what a
// technician needs beside it: slips named where the eye is, fixes at a tap, notes on figures no
// transformer has and the capacitor's figures. What the page keeps and passes on (the link, the
// history, the units chosen, copy and share) is keep.js, run once this script has made the page
// ready: none of it is needed for a report. Every text from a field is handled as text
// (textContent, value), never as markup or code: the page's policy forbids both anyway.
// The functions on the way to the page's start and its first report are function expressions
// in parentheses, which the browser compiles with the script, since compiling them on first call
// costs more; the rest (links, fixes, the callbacks of slips and units) compile when first called.
(function () {
  "use strict";

  const FIELDS = ["voltage", "current", "frequency"];
  const BASE_UNIT = { voltage: "V", current: "mA", frequency: "Hz" };

  // The units each field may be typed in, with the places the point moves to reach the one the
  // calculator reads (V, mA, Hz), and the unit words a person may type after the number.
  const UNITS = {
    voltage: new Map([["V", 0], ["kV", 3]]),
    current: new Map([["mA", 0], ["A", 3]]),
    frequency: new Map([["Hz", 0]]),
  };
  const UNIT_WORDS = {
    voltage: new Map([["v", 0], ["volt", 0], ["volts", 0], ["kv", 3], ["kilovolt", 3],
                      ["kilovolts", 3]]),
    current: new Map([["ma", 0], ["milliamp", 0], ["milliamps", 0], ["a", 3], ["amp", 3],
                      ["amps", 3], ["ampere", 3], ["amperes", 3]]),
    frequency: new Map([["hz", 0], ["hertz", 0]]),
  };

  // What neon-sign transformers' nameplates carry: 2 to 15 kV and 18 to 30 mA, 60 mA on special
  // order (Wikipedia, "Neon-sign transformer", en.wikipedia.org/wiki/Neon-sign_transformer);
  // larger ones, and the similar transformers coil builders use, go to 120 mA (the same article,
  // earlier revisions: "30-120 mA"); the mains is at 50 or 60 Hz. Figures outside these get a
  // note, never a refusal.
  const NAMEPLATE = { volts: [2000, 15000], milliamps: [15, 120], hertz: [50, 60] };
  const outside = (value, [low, high]) => value < low || value > high;

  // The notes, first match per field, on the values the calculator's reader took (V, mA, Hz).
  // A row with timesThousand offers the typed number times 1000 as its fix.
  const PLAUSIBILITY = [
    { field: "voltage", when: (v) => v < 0,
      note: "The voltage is negative: the figures come out negative." },
    { field: "voltage", when: (v) => v > 3.4028234663852886e38,
      note: "The voltage is beyond single precision: the figures overflow." },
    { field: "voltage", when: (v) => v > 0 && v < 100, timesThousand: true,
      note: "Under 100 V: did you mean kV?" },
    { field: "voltage", when: (v) => outside(v, NAMEPLATE.volts),
      note: "Neon-sign transformers give 2,000 to 15,000 V: check the voltage on the nameplate." },
    { field: "current", when: (v) => v > 0 && v < 1, timesThousand: true,
      note: "Under 1 mA: did you mean amps?" },
    { field: "current", when: (v) => outside(v, NAMEPLATE.milliamps),
      note: "Neon-sign transformers give 15 to 120 mA: check the current on the nameplate." },
    { field: "frequency", when: (v) => outside(v, NAMEPLATE.hertz),
      note: "The mains is at 50 or 60 Hz: check the frequency." },
  ];

  const FIGURES = ["matched", "one-and-a-half", "twice", "peak", "rating"];

  // The elements the page writes to, looked up once.
  const $ = {};
  for (const id of [...FIELDS, ...FIELDS.map((field) => field + "-remark"), "voltage-unit",
                    "current-unit", "calculator", "compute", "copy", "status", "output",
                    "result", "fixes", "notes", "capacitor", "matched", "spark-gap", "peak",
                    "rating", "command", "exit-status", "calculator-module"]) {
    $[id] = document.getElementById(id);
  }
  const labels = {
    voltage: document.querySelector('label[for="voltage"]'),
    current: document.querySelector('label[for="current"]'),
  };

  // The browser's own decoder where there is one: a loop in script costs milliseconds at start.
  const fromBase64 = (function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  });

  // The calculator's output and figures are ASCII: fixed texts and printed digits.
  const ascii = (bytes) => String.fromCharCode.apply(null, bytes);

  // The calculator's module instantiated: it imports nothing. run(parameters) takes the
  // parameters as Uint8Arrays (program name not included) and returns {status, output,
  // consumed, values, figures}: the output's bytes; for each parameter how many of its bytes the
  // reader took as the number (-1 for none) and the value it read; and the capacitor's figures
  // as printed by the core (null without a report of a positive voltage).
  const calculator = (function calculator(module) {
    const entry = new WebAssembly.Instance(module).exports;
    entry._initialize();
    const name = new TextEncoder().encode("neocap");
    const bytesAt = (address, size) => new Uint8Array(entry.memory.buffer, address, size);
    function figures() {
      const texts = FIGURES.map((_, which) => {
        const size = entry.neocap_figure(which);
        return size < 0 ? null : ascii(bytesAt(entry.neocap_figure_text(), size));
      });
      return texts[0] === null ? null : Object.fromEntries(FIGURES.map((f, i) => [f, texts[i]]));
    }
    return {
      run(parameters) {
        const args = [name, ...parameters];
        let needed = 0;
        for (const arg of args) needed += arg.length + 1;
        if (needed > entry.neocap_arguments_size()) throw new RangeError("parameters too long");
        const target = bytesAt(entry.neocap_arguments(), needed);
        let offset = 0;
        for (const arg of args) {
          target.set(arg, offset);
          target[offset + arg.length] = 0;
          offset += arg.length + 1;
        }
        const status = entry.neocap_run(args.length);
        if (status < 0) throw new RangeError("too many parameters");
        const output = bytesAt(entry.neocap_output(), entry.neocap_output_size()).slice();
        const consumed = parameters.map((_, i) => entry.neocap_consumed(i + 1));
        const values = parameters.map((_, i) => entry.neocap_read_value(i + 1));
        return { status, output, consumed, values, figures: figures() };
      },
    };
  });

  // A number the reader takes whole: sign, digits with at most one point, a complete exponent.
  const PLAIN = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  const LEADING_NUMBER = /^(\s*)([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)([^]*)$/;

  // A plain number's text with its point moved right by places (left when negative): exact,
  // since no binary number is involved. "0.03" by 3 is "30", "15" by 3 is "15000".
  function movePoint(number, places) {
    const match = /^([+-]?)(\d*)(?:\.(\d*))?([eE][+-]?\d+)?$/.exec(number);
    if (!match) return null;
    const [, sign, whole, fraction = "", exponent = ""] = match;
    let digits = whole + fraction;
    let point = whole.length + places;
    if (point < 0) {
      digits = "0".repeat(-point) + digits;
      point = 0;
    }
    if (point > digits.length) digits += "0".repeat(point - digits.length);
    const units = digits.slice(0, point).replace(/^0+(?=\d)/, "") || "0";
    const decimals = digits.slice(point).replace(/0+$/, "");
    return sign + units + (decimals ? "." + decimals : "") + exponent;
  }

  // The parameter the calculator gets for a field typed in a unit: the leading number's point
  // moved to the calculator's unit, the rest of the text left as it is, for the reader to judge.
  const parameterOf = (function parameterOf(text, places) {
    if (places === 0) return text;
    const match = LEADING_NUMBER.exec(text);
    if (!match) return text;
    return match[1] + movePoint(match[2], places) + match[3];
  });

  // The unit each field is typed in, as its unit choice shows it: kept here, since asking the
  // radio buttons for it costs more than the rest of a report's reading.
  const chosenUnits = { voltage: "V", current: "mA", frequency: "Hz" };
  const unitOf = (field) => chosenUnits[field];
  const placesOf = (field) => UNITS[field].get(unitOf(field));

  // What the reader made of a field that it did not read whole, for under the field and for the
  // status line; null when it read all of it. consumed counts the UTF-8 bytes the reader took,
  // all ASCII, so it is also the count of the text's leading characters that were read.
  const slipOf = (function slipOf(field, parameter, bytes, consumed) {
    if (bytes.length > 0 && consumed >= bytes.length) return null;
    const unit = placesOf(field) === 0 ? "" : " " + BASE_UNIT[field];
    if (bytes.length === 0) {
      return { remark: "Empty: read as 0.", status: `Check the ${field}: it is empty (read as 0)` };
    }
    const rest = parameter.slice(consumed);
    if (consumed === 0) {
      return { remark: `No number: read as 0, \u201c${rest}\u201d ignored.`,
               status: `Check the ${field}: no number in it (read as 0, "${rest}" was ignored)` };
    }
    const read = parameter.slice(0, consumed).trim() + unit;
    return { remark: `Read as ${read}, \u201c${rest}\u201d ignored.`,
             status: `Check the ${field}: read as ${read} ("${rest}" was ignored)` };
  });

  // The plain numbers a slip most likely stands for: thousands separators dropped, a decimal
  // comma made a point; both where a comma could be either ("1,500").
  function readingsOf(text) {
    if (PLAIN.test(text)) return [text];
    const sign = text[0] === "-" || text[0] === "+" ? text[0] : "";
    const body = text.slice(sign.length);
    if (/^\d{1,3}([ \u00a0\u202f]\d{3})+(\.\d+)?$/.test(body)) {
      return [sign + body.replace(/[ \u00a0\u202f]/g, "")];
    }
    if (/^\d{1,3}(,\d{3})+(\.\d+)?$/.test(body)) {
      const thousands = sign + body.replace(/,/g, "");
      const single = /^(\d{1,3}),(\d{3})$/.exec(body);
      if (!single || single[2] === "000") return [thousands];
      const decimal = sign + single[1] + "." + single[2];
      return single[1][0] === "0" ? [decimal] : [thousands, decimal];
    }
    if (/^\d*,\d+$/.test(body)) return [sign + body.replace(",", ".")];
    return [];
  }

  // The fixed texts offered for a field that was not read whole, in the unit it is typed in.
  function fixesOf(field, text) {
    let number = text.trim();
    let places = 0;
    const worded = /^([^]*?)\s*([A-Za-z]+)$/.exec(number);
    if (worded) {
      const word = UNIT_WORDS[field].get(worded[2].toLowerCase());
      if (word === undefined) return [];
      number = worded[1];
      places = word - placesOf(field);
    }
    return readingsOf(number).map((reading) => (places ? movePoint(reading, places) : reading))
      .filter((fixed) => fixed !== null && fixed !== text);
  }

  // The notes on a report's values, each with the fix it offers, if any; a field with a slip
  // has its own remark and fixes instead.
  const plausibilityNotes = (function plausibilityNotes(fields, values, slips) {
    const notes = [];
    fields.forEach((field, i) => {
      if (slips[i]) return;
      const row = PLAUSIBILITY.find((r) => r.field === field && r.when(values[i]));
      if (!row) return;
      const typed = $[field].value.trim();
      const fix = row.timesThousand && PLAIN.test(typed) ? movePoint(typed, 3) : null;
      notes.push({ note: row.note, fix: fix && { field, text: fix } });
    });
    return notes;
  });

  const SHELL_SAFE = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";

  // A parameter as a POSIX shell would need it to arrive unchanged.
  const quoted = (function quoted(parameter) {
    if (parameter !== "" && [...parameter].every((c) => SHELL_SAFE.includes(c))) return parameter;
    return "'" + parameter.split("'").join("'\\''") + "'";
  });

  const isUsage = (output) => output.startsWith("[neocap");

  // The outcome in words: the slips first, then a rejection's message, the usage text, or the
  // report with the count of its notes.
  const describe = (function describe(status, output, slips, noteCount) {
    const parts = slips.map((slip) => slip.status);
    if (status !== 0) parts.push("Rejected: " + output.trim());
    else if (isUsage(output)) parts.push("Usage text");
    else if (parts.length === 0) {
      parts.push(noteCount === 0 ? "Report"
        : `Report. Check the ${noteCount === 1 ? "note" : noteCount + " notes"} below`);
    }
    return parts.join(". ");
  });

  // What the exit status means at a prompt, where scripts read it.
  const exitStatus = (function exitStatus(status, output) {
    const what = status !== 0 ? "message" : isUsage(output) ? "usage text" : "report";
    const meaning = status === 0 ? "success" : "failure";
    return `It prints the same ${what} and exits with status ${status} (${meaning}).`;
  });

  function element(tag, text, className) {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function fixButton(field, text) {
    const button = element("button", `Use ${text} ${unitOf(field)}`);
    button.type = "button";
    button.addEventListener("click", () => {
      $[field].value = text;
      compute();
    });
    return button;
  }

  // What the last report left shown, so that a report leaves alone what it would not change:
  // each write to the page costs, clearing an empty list too.
  const remarked = [false, false, false];
  let fixesShown = false;
  let notesShown = false;
  let errorShown = false;

  const showRemarks = (function showRemarks(slips) {
    FIELDS.forEach((field, i) => {
      const slip = slips[i];
      if (!slip && !remarked[i]) return;
      remarked[i] = Boolean(slip);
      const remark = $[field + "-remark"];
      remark.textContent = slip ? slip.remark : "";
      remark.hidden = !slip;
      if (slip) {
        $[field].setAttribute("aria-invalid", "true");
        $[field].setAttribute("aria-describedby", remark.id);
      } else {
        $[field].removeAttribute("aria-invalid");
        $[field].removeAttribute("aria-describedby");
      }
    });
  });

  const showFixes = (function showFixes(slips) {
    const buttons = [];
    FIELDS.forEach((field, i) => {
      if (slips[i]) for (const text of fixesOf(field, $[field].value)) buttons.push(fixButton(field, text));
    });
    if (buttons.length === 0 && !fixesShown) return;
    fixesShown = buttons.length > 0;
    $.fixes.replaceChildren(...buttons);
    $.fixes.hidden = !fixesShown;
  });

  const showNotes = (function showNotes(notes) {
    if (notes.length === 0 && !notesShown) return;
    notesShown = notes.length > 0;
    $.notes.replaceChildren(...notes.map(({ note, fix }) => {
      const item = element("li", note);
      if (fix) item.append(" ", fixButton(fix.field, fix.text));
      return item;
    }));
    $.notes.hidden = !notesShown;
  });

  const showCapacitor = (function showCapacitor(figures) {
    $.capacitor.hidden = !figures;
    if (!figures) return;
    $.matched.textContent = figures.matched;
    $["spark-gap"].textContent = `${figures["one-and-a-half"]} to ${figures.twice}`;
    $.peak.textContent = figures.peak;
    $.rating.textContent = figures.rating;
  });

  // The fields and units as typed, as the link and the history keep them.
  const inputs = (function inputs() {
    return { voltage: $.voltage.value, voltageUnit: unitOf("voltage"), current: $.current.value,
             currentUnit: unitOf("current"), frequency: $.frequency.value };
  });

  // Sets a field's unit, its choice and its label; false, and nothing changed, for a unit it
  // does not have.
  function setUnit(field, unit) {
    if (field === "frequency" || !UNITS[field].has(unit)) return false;
    chosenUnits[field] = unit;
    $.calculator.elements[field + "-unit"].value = unit;
    labels[field].textContent = `${field === "voltage" ? "Voltage" : "Current"} (${unit})`;
    return true;
  }

  // Fills the fields from a link or a stored entry: every value is only ever text in a field.
  // A unit left out, or one the page does not have, is V or mA, as a link leaves them out.
  function fill(entry) {
    for (const field of FIELDS) $[field].value = entry[field];
    for (const field of ["voltage", "current"]) {
      if (!setUnit(field, entry[field + "Unit"])) setUnit(field, BASE_UNIT[field]);
    }
  }

  const LINK_KEYS = { voltage: "v", voltageUnit: "vu", current: "i", currentUnit: "iu",
                      frequency: "f" };

  // The inputs a link holds, or null when it holds none. URLSearchParams decodes what it can and
  // leaves a broken escape as it stands, so any link gives text.
  function fromLink(hash) {
    const query = new URLSearchParams(hash.replace(/^#/, ""));
    if (!query.has("v") && !query.has("i")) return null;
    const entry = {};
    for (const [key, short] of Object.entries(LINK_KEYS)) entry[key] = query.get(short) ?? "";
    return entry;
  }

  let neocap = null;
  let encoder = null;
  // Called after each report with what it showed: keep.js's, which keep and pass it on.
  const reportListeners = [];
  let lastReport = null;

  // A listener hears of the report shown before it came, if any, at once.
  function onReport(listener) {
    reportListeners.push(listener);
    if (lastReport) listener(lastReport);
  }

  // remembered: false for a link's inputs, which are someone else's until the person computes.
  const compute = (function compute({ remembered = true } = {}) {
    const fields = FIELDS.filter((field) => field !== "frequency" || $.frequency.value !== "");
    const parameters = fields.map((field) => parameterOf($[field].value, placesOf(field)));
    const encoded = parameters.map((p) => encoder.encode(p));
    let result;
    try {
      result = neocap.run(encoded);
    } catch (error) {
      $.status.textContent = `The fields are too long for the calculator (${error.message}).`;
      return;
    }
    const output = ascii(result.output);
    const usage = isUsage(output);
    const slips = FIELDS.map((field, i) => (usage || i >= fields.length ? null
      : slipOf(field, parameters[i], encoded[i], result.consumed[i])));
    const notes = result.status === 0 && !usage
      ? plausibilityNotes(fields, result.values, slips) : [];
    const slipped = slips.some(Boolean);
    showRemarks(slips);
    showFixes(slips);
    showNotes(notes);
    $.status.textContent = describe(result.status, output, slips.filter(Boolean), notes.length);
    $.output.textContent = output;
    if (errorShown !== (result.status !== 0)) {
      errorShown = result.status !== 0;
      $.output.classList.toggle("error", errorShown);
    }
    // No part to buy from a field the calculator did not read whole.
    showCapacitor(slipped ? null : result.figures);
    $.command.textContent = ["neocap", ...parameters.map(quoted)].join(" ");
    $["exit-status"].textContent = exitStatus(result.status, output);
    lastReport = { parameters, output, figures: result.figures, inputs: inputs(),
                   kept: remembered && result.status === 0 && !usage && !slipped };
    for (const listener of reportListeners) listener(lastReport);
    // Above where a phone's keyboard would cover it: at the next frame, which lays the page out
    // anyway, so that the report is not held back by a layout forced here.
    window.requestAnimationFrame(() => $.result.scrollIntoView({ block: "start" }));
  });

  const listen = (function listen() {
    $.calculator.addEventListener("submit", (event) => {
      event.preventDefault();
      compute();
    });
    // Enter in the voltage field goes on to the current, which is needed too.
    $.voltage.addEventListener("keydown", (event) => {
      if (event.key !== "Enter") return;
      event.preventDefault();
      $.current.focus();
    });
    for (const field of ["voltage", "current"]) {
      $[field + "-unit"].addEventListener("change", (event) => {
        setUnit(field, event.target.value);
        if ($.output.textContent !== "") compute();
      });
    }
  });

  // Compiled at once: the module is a few kilobytes, and an asynchronous compile of it costs
  // the page tens of milliseconds in hops between threads before the first report.
  const start = (function start() {
    const module = new WebAssembly.Module(fromBase64($["calculator-module"].textContent));
    neocap = calculator(module);
    encoder = new TextEncoder();
    window.neocap = neocap; // the tests call the calculator directly too
    listen();
    // What keep.js builds on.
    window.neocapPage = { compute, fill, fromLink, setUnit, unitOf, onReport, LINK_KEYS,
                          BASE_UNIT };
    $.compute.disabled = false;
    $.status.textContent = "Ready.";
    // A link's inputs are its first report.
    const fromAddress = window.location.hash.length > 1 ? fromLink(window.location.hash) : null;
    if (fromAddress) {
      fill(fromAddress);
      compute({ remembered: false });
    }
    window.neocapReadyAt = performance.now();
    document.body.dataset.ready = "true";
  });

  try {
    start();
  } catch (error) {
    $.status.textContent = "Error: the calculator could not start (" + error.message + ").";
  }
})();
