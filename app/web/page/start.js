// The start page: checks WebGL2, waits for the participant's tap (the one gesture that may go
// fullscreen, lock landscape, keep the screen awake, start sound and ask for the motion sensor),
// then loads the program. Address parameters: script=NAME plays tests/scripts/NAME.json as the
// headless runner would (no tap needed); scene=N starts at scene N; seed=N; vision-grade=G and
// vision-profile=NAME choose the vision (content/vision/README.md); bench=FRAMES measures one
// evacuation frame's logic; nosw keeps the service worker out (tests).
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const startPanel = document.getElementById("start");
  const statusLine = document.getElementById("status");
  const closeTexts = {
    English: "You may close this page.",
    Greek: "Μπορείτε να κλείσετε αυτή τη σελίδα.",
    Spanish: "Puede cerrar esta página.",
    German: "Sie können diese Seite schließen.",
    Portuguese: "Pode fechar esta página.",
  };
  const noWebGl = "This browser cannot show the study: it offers no WebGL2. " +
    "Please open this address in a current Chrome, Firefox or Safari.";

  function show(text) {
    startPanel.hidden = true;
    document.getElementById("canvas").hidden = true;
    document.getElementById("message-text").textContent = text;
    document.getElementById("message").hidden = false;
  }

  function hasWebGl2() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch (e) {
      return false;
    }
  }

  // The collector tells where responses go; a page served otherwise posts nowhere of its own.
  async function siteSettings() {
    try {
      const answer = await fetch("evacvr-site.json", {cache: "no-store"});
      return answer.ok ? await answer.json() : {};
    } catch (e) {
      return {};
    }
  }

  let wakeLock = null;
  async function keepAwake(on) {
    try {
      if (on && !wakeLock && navigator.wakeLock) wakeLock = await navigator.wakeLock.request("screen");
      if (!on && wakeLock) { await wakeLock.release(); wakeLock = null; }
    } catch (e) { /* refused: the screen may dim */ }
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible" && wakeLock) { wakeLock = null; keepAwake(true); }
  });

  async function gesture() {
    const root = document.documentElement;
    try { if (root.requestFullscreen) await root.requestFullscreen({navigationUI: "hide"}); } catch (e) {}
    try { if (screen.orientation && screen.orientation.lock) await screen.orientation.lock("landscape"); } catch (e) {}
    await keepAwake(true);
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) { window.Module.evacvrAudio = new Context(); window.Module.evacvrAudio.resume(); }
    if (window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission) {
      try { await DeviceOrientationEvent.requestPermission(); } catch (e) {}
    }
  }

  function persistentStorage(Module) {
    // Viewer profiles: kept in the browser's storage across visits.
    Module.FS.mkdir("/persist");
    Module.FS.mount(Module.FS.filesystems.IDBFS, {}, "/persist");
    return new Promise((resolve) => Module.FS.syncfs(true, () => resolve()));
  }

  function commandLine(site) {
    const args = [];
    if (site.formPath) args.push("--form-url", location.origin + site.formPath);
    if (params.get("seed")) args.push("--seed", params.get("seed"));
    const script = params.get("script");
    if (script) {
      if (!/^[A-Za-z0-9_-]+$/.test(script)) throw new Error("bad script name");
      args.push("--headless", "--script", "/evacvr/tests/scripts/" + script + ".json",
                "--record-out", "/record.json");
    } else if (params.get("scene")) {
      args.push("--scene", params.get("scene"));
    }
    return args;
  }

  async function run(site) {
    const Module = window.Module;
    await Module.ready;
    if (params.get("bench")) {
      // The logic of one evacuation frame, for comparing with the native frame bench.
      window.evacvrBench = Module.ccall("evacvr_bench_frame_us", "number", ["number", "number"],
                                        [Number(params.get("bench")) || 600, 5]);
      return;
    }
    await persistentStorage(Module);
    setInterval(() => Module.FS.syncfs(false, () => {}), 5000);
    startPanel.hidden = true;
    const args = commandLine(site);
    // The query goes as it is: the program reads its vision parameters (vision-grade,
    // vision-profile) itself and refuses a profile that is not a file of its vision folder.
    const code = await Module.ccall("evacvr_run", "number", ["string", "string"],
                                    [args.join("\n"), location.search], {async: true});
    window.evacvrExit = code;
    if (params.get("script")) {
      let record = null;
      try { record = JSON.parse(Module.FS.readFile("/record.json", {encoding: "utf8"})); } catch (e) {}
      window.evacvrResult = {exitCode: code, record: record};
      console.log("evacvr: script ended with exit code " + code);
    } else if (code !== 0) {
      show("The study could not start here (" + code + ").");
    }
  }

  function load() {
    let resolveReady;
    window.Module = {
      canvas: document.getElementById("canvas"),
      ready: new Promise((r) => { resolveReady = r; }),
      onRuntimeInitialized: () => resolveReady(),
      setStatus: (text) => { statusLine.textContent = text; },
      evacvrQuit: (language) => show(closeTexts[language] || closeTexts.English),
      evacvrKeepAwake: keepAwake,
      evacvrTextInput: (on) => {
        const field = document.getElementById("text");
        if (on) field.focus(); else field.blur();
      },
      evacvrFrameDrawn: (stereo) => {
        if (stereo && !window.evacvrFirstStereoFrame) {
          window.evacvrFirstStereoFrame = performance.now();
          console.log("evacvr: first stereo frame");
        }
      },
    };
    const field = document.getElementById("text");
    field.addEventListener("input", () => {
      if (field.value && window.Module.evacvrFace)
        window.Module.ccall("evacvr_type_text", null, ["number", "string"],
                            [window.Module.evacvrFace, field.value]);
      field.value = "";
    });
    const script = document.createElement("script");
    script.src = "evacvr.js";
    script.onerror = () => show("The study could not be loaded. Please check the connection and reload.");
    document.body.appendChild(script);
  }

  if (!hasWebGl2()) {
    show(noWebGl);
    return;
  }
  if ("serviceWorker" in navigator && window.isSecureContext && !params.get("nosw"))
    navigator.serviceWorker.register("sw.js").catch(() => {});
  load();
  const sitePromise = siteSettings();
  const begin = async () => {
    try {
      await run(await sitePromise);
    } catch (e) {
      console.error(e);
      if (params.get("script")) window.evacvrResult = {exitCode: -1, error: String(e)};
      show("The study stopped: " + e.message);
    }
  };
  if (params.get("script") || params.get("bench")) {
    begin();
  } else {
    startPanel.addEventListener("click", async () => { await gesture(); begin(); }, {once: true});
  }
})();
