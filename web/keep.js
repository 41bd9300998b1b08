// What the page keeps and passes on, once page.js has made it ready to compute: the inputs in
// the page's address, the last calculations and the units chosen on the device, and the figures
// copied or shared; and the About section's fold. None of it is needed for a report, so it is a
// script of its own that the browser compiles and runs after the page is ready. Text from the
// address or storage is only ever text in a field (page.fill), never markup or code.
(function () {
  "use strict";

  const page = window.neocapPage;
  if (!page) return; // the calculator did not start: page.js says so

  const HISTORY_KEY = "neocap-history";
  const UNITS_KEY = "neocap-units";
  const HISTORY_LENGTH = 10;

  const $ = {};
  for (const id of ["voltage-unit", "current-unit", "output", "copy-figures", "share", "shared",
                    "history", "history-empty", "clear-history", "command", "copy", "copied",
                    "about-fold", "about"]) {
    $[id] = document.getElementById(id);
  }

  // The inputs in the page's address after the #, never sent to a server: v, i, f as typed,
  // and the units vu and iu where they are not the calculator's own (V, mA), which fill restores.
  const DEFAULT_UNITS = { voltageUnit: page.BASE_UNIT.voltage,
                          currentUnit: page.BASE_UNIT.current };
  function linkOf(entry) {
    const query = new URLSearchParams();
    for (const [key, short] of Object.entries(page.LINK_KEYS)) {
      const value = entry[key];
      if (value !== "" && value !== DEFAULT_UNITS[key]) query.set(short, value);
    }
    return query.toString();
  }

  function storage() {
    try {
      return window.localStorage;
    } catch {
      return null; // storage turned off: nothing is kept
    }
  }

  // The stored calculations, newest first; an entry that is not five strings is dropped.
  function loadHistory() {
    let stored;
    try {
      stored = JSON.parse(storage()?.getItem(HISTORY_KEY) ?? "[]");
    } catch {
      return [];
    }
    if (!Array.isArray(stored)) return [];
    return stored.filter((entry) => entry !== null && typeof entry === "object" &&
      Object.keys(page.LINK_KEYS).every((key) => typeof entry[key] === "string"))
      .slice(0, HISTORY_LENGTH);
  }

  function saveHistory(entries) {
    try {
      storage()?.setItem(HISTORY_KEY, JSON.stringify(entries));
    } catch {
      // full or turned off: the list is shown, not kept
    }
  }

  const describeEntry = (entry) => `${entry.voltage} ${entry.voltageUnit || "V"}, ` +
    `${entry.current} ${entry.currentUnit || "mA"}, ${entry.frequency || "60"} Hz`;

  function showHistory(entries) {
    $.history.replaceChildren(...entries.map((entry) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = describeEntry(entry);
      button.addEventListener("click", () => {
        page.fill(entry);
        page.compute();
      });
      const item = document.createElement("li");
      item.append(button);
      return item;
    }));
    $.history.hidden = entries.length === 0;
    $["clear-history"].hidden = entries.length === 0;
    $["history-empty"].hidden = entries.length !== 0;
  }

  function remember(entry) {
    const same = (other) => Object.keys(page.LINK_KEYS).every((key) => other[key] === entry[key]);
    const entries = [entry, ...loadHistory().filter((other) => !same(other))]
      .slice(0, HISTORY_LENGTH);
    saveHistory(entries);
    showHistory(entries);
  }

  function clearHistory() {
    try {
      storage()?.removeItem(HISTORY_KEY);
    } catch {
      // turned off: nothing was kept
    }
    showHistory([]);
  }

  // What the last report showed, for Copy and Share to put into words when asked.
  let shown = null;

  // The report's figures as text to keep: the inputs the calculator got, the report, and the
  // capacitor's figures.
  function textToKeep({ parameters, output, figures }) {
    const frequency = parameters[2] === undefined ? "60 Hz (the default)" : parameters[2] + " Hz";
    const lines = [`neocap: ${parameters[0]} V, ${parameters[1]} mA, ${frequency}`,
                   output.replace(/^\n/, "").replace(/\n$/, "")];
    if (figures) {
      lines.push(`Tank capacitor: ${figures.matched}; with a static spark gap ` +
                 `${figures["one-and-a-half"]} to ${figures.twice}`,
                 `Peak voltage across it: ${figures.peak}; rate it for at least ${figures.rating}`);
    }
    return lines.join("\n") + "\n";
  }

  // The inputs of the report shown, as a link holds them: worked out when first needed.
  let link = null;
  const linkNow = () => (link ??= linkOf(shown.inputs));

  // Copies text; where the browser refuses, selects the element's text for the keyboard instead.
  async function copy(text, fallback, said) {
    try {
      await navigator.clipboard.writeText(text);
      return said;
    } catch {
      const range = document.createRange();
      range.selectNodeContents(fallback);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      return "Selected: copy it with your keyboard.";
    }
  }

  async function share() {
    const address = window.location.href.split("#")[0] + "#" + linkNow();
    if (navigator.share) {
      try {
        await navigator.share({ title: "neocap", text: textToKeep(shown), url: address });
        $.shared.textContent = "Shared.";
      } catch {
        $.shared.textContent = "Not shared.";
      }
      return;
    }
    $.shared.textContent = await copy(address, $.output, "Copied a link to these figures.");
  }

  function loadUnits() {
    let stored = null;
    try {
      stored = JSON.parse(storage()?.getItem(UNITS_KEY) ?? "null");
    } catch {
      // a broken entry keeps the defaults
    }
    for (const field of ["voltage", "current"]) {
      const unit = stored && typeof stored === "object" ? stored[field] : undefined;
      page.setUnit(field, unit);
    }
  }

  function saveUnits() {
    try {
      storage()?.setItem(UNITS_KEY, JSON.stringify({ voltage: page.unitOf("voltage"),
                                                     current: page.unitOf("current") }));
    } catch {
      // turned off: the choice holds for this visit
    }
  }

  // The address as the last report leaves it, and every report to keep since the last write in
  // the history (two can come before the next turn), written at that turn or, should the page be
  // left before it, as it goes.
  let linkUnwritten = false;
  const unremembered = [];
  function write() {
    if (linkUnwritten) {
      linkUnwritten = false;
      window.history.replaceState(null, "", "#" + linkNow());
    }
    for (const inputs of unremembered.splice(0)) remember(inputs);
  }

  // After each report: Copy and Share now have figures; the address and the device's storage
  // are written after the report is shown, since each can take a millisecond or more.
  function reported(report) {
    if (shown === null) {
      $["copy-figures"].disabled = false;
      $.share.disabled = false;
    }
    shown = report;
    link = null;
    // What Copy or Share said was of the report before.
    if ($.copied.textContent !== "") $.copied.textContent = "";
    if ($.shared.textContent !== "") $.shared.textContent = "";
    linkUnwritten = true;
    if (report.kept) unremembered.push(report.inputs);
    window.setTimeout(write);
  }

  // The About section opens and folds at a tap, as a disclosure does.
  function fold() {
    const open = $["about-fold"].getAttribute("aria-expanded") !== "true";
    $["about-fold"].setAttribute("aria-expanded", String(open));
    $.about.hidden = !open;
  }

  function listen() {
    page.onReport(reported); // the report shown before, if any, first
    for (const field of ["voltage", "current"]) $[field + "-unit"].addEventListener("change", saveUnits);
    $.copy.addEventListener("click", async () => {
      $.copied.textContent = await copy($.command.textContent, $.command, "Copied.");
    });
    $["copy-figures"].addEventListener("click", async () => {
      $.shared.textContent = await copy(textToKeep(shown), $.output, "Copied the figures.");
    });
    $.share.addEventListener("click", share);
    $["clear-history"].addEventListener("click", clearHistory);
    $["about-fold"].addEventListener("click", fold);
    window.addEventListener("pagehide", write);
    window.addEventListener("hashchange", () => {
      const entry = page.fromLink(window.location.hash);
      if (entry) {
        page.fill(entry);
        page.compute({ remembered: false });
      }
    });
  }

  // The units chosen on this device at the next turn, since opening its storage can take
  // milliseconds; a link's units stand for its inputs. The rest once the page is painted.
  window.setTimeout(() => {
    if (!page.fromLink(window.location.hash)) loadUnits();
  });
  window.requestAnimationFrame(() => window.setTimeout(() => {
    listen();
    showHistory(loadHistory());
    document.body.dataset.restored = "true";
  }));
})();
