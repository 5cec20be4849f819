// Drives the system's chromium (headless, WebGL2 through SwiftShader) through the page:
//   node browser.mjs visit URL OUT.json     plays the script the address names, writes its result
//   node browser.mjs look URL OUT.json SHOT.png
//                                           scene 2 in stereo: the gaze target before and after
//                                           the device orientation turns 90 degrees, and a
//                                           screenshot of the stereo view
//   node browser.mjs timing URL OUT.json    navigation to the first stereo frame, cold then warm,
//                                           and the bytes the server sent for the first visit
//                                           (the page's and its service worker's, counted on
//                                           the wire)
//   node browser.mjs bench URL OUT.json     the page's measure of one evacuation frame's logic
//   node browser.mjs nowebgl URL OUT.json SHOT.png
//                                           a browser without WebGL: what the page shows instead
import fs from "node:fs";
import net from "node:net";
import puppeteer from "puppeteer-core";

const [mode, url, out, shot] = process.argv.slice(2);
const browserPath = process.env.EVACVR_CHROMIUM || "/usr/bin/chromium";
const kMinutes = 60 * 1000;

async function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: ["--headless=new", "--use-gl=angle", "--use-angle=swiftshader",
           "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=no-user-gesture-required",
           "--window-size=1280,640", ...extraArgs],
  });
}

async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 640});
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("page error: " + e.message));
  return {page, logs};
}

async function visit() {
  const browser = await launch();
  try {
    const {page, logs} = await openPage(browser);
    await page.goto(url);
    await page.waitForFunction(() => window.evacvrResult !== undefined,
                               {timeout: 4 * kMinutes, polling: 250});
    const result = await page.evaluate(() => window.evacvrResult);
    fs.writeFileSync(out, JSON.stringify({result, logs}, null, 1));
  } finally {
    await browser.close();
  }
}

const gazeTarget = (page) => page.evaluate(() =>
  window.Module.ccall("evacvr_gaze_target", "string", ["number"], [window.Module.evacvrFace]));

// Frames drawn since the call, so that an orientation has reached the logic and the picture.
async function frames(page, n) {
  await page.evaluate((count) => new Promise((done) => {
    let left = count;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

async function look() {
  const browser = await launch();
  try {
    const {page, logs} = await openPage(browser);
    const session = await page.createCDPSession();
    const orient = (alpha) => session.send("DeviceOrientation.setDeviceOrientationOverride",
                                           {alpha, beta: 90, gamma: 0});
    await orient(0);
    await page.goto(url);
    await page.waitForSelector("#start", {visible: true});
    await page.click("#start");
    await page.waitForFunction(() => window.evacvrFirstStereoFrame !== undefined,
                               {timeout: 3 * kMinutes, polling: 100});
    // A first visit asks for the viewer: the first row, as a participant's tap would.
    await page.mouse.click(640, 272);
    await frames(page, 5);
    const before = await gazeTarget(page);
    await orient(90);
    await frames(page, 5);
    const after = await gazeTarget(page);
    await page.screenshot({path: shot});
    fs.writeFileSync(out, JSON.stringify({before, after, logs}, null, 1));
  } finally {
    await browser.close();
  }
}

async function firstStereoFrame(page, address) {
  const start = Date.now();
  await page.goto(address);
  await page.waitForSelector("#start", {visible: true});
  await page.click("#start");
  await page.waitForFunction(() => window.evacvrFirstStereoFrame !== undefined,
                             {timeout: 3 * kMinutes, polling: 20});
  return Date.now() - start;
}

// Passes connections through to the server the address names and counts what the server sends.
async function countingProxy(target) {
  const to = new URL(target);
  let sent = 0;
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(to.port), to.hostname);
    upstream.on("data", (d) => { sent += d.length; });
    client.pipe(upstream);
    upstream.pipe(client);
    const close = () => { client.destroy(); upstream.destroy(); };
    client.on("error", close);
    upstream.on("error", close);
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  const via = new URL(target);
  via.port = String(server.address().port);
  return {url: via.href, sent: () => sent, close: () => server.close()};
}

async function timing() {
  const proxy = await countingProxy(url);
  const browser = await launch();
  try {
    const {page} = await openPage(browser);
    const coldMs = await firstStereoFrame(page, proxy.url);
    // The first visit is over once the service worker holds the files too.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const firstLoadBytes = proxy.sent();
    // The second visit: the page closed and opened again in the same browser.
    await page.close();
    const again = await openPage(browser);
    const warmMs = await firstStereoFrame(again.page, proxy.url);
    fs.writeFileSync(out, JSON.stringify({coldMs, warmMs, firstLoadBytes}, null, 1));
  } finally {
    await browser.close();
    proxy.close();
  }
}

// The page's measure of one evacuation frame's logic (microseconds).
async function bench() {
  const browser = await launch();
  try {
    const {page} = await openPage(browser);
    await page.goto(url);
    await page.waitForFunction(() => window.evacvrBench !== undefined,
                               {timeout: 4 * kMinutes, polling: 250});
    const frameUs = await page.evaluate(() => window.evacvrBench);
    fs.writeFileSync(out, JSON.stringify({frameUs}, null, 1));
  } finally {
    await browser.close();
  }
}

async function nowebgl() {
  const browser = await launch(["--disable-3d-apis"]);
  try {
    const {page, logs} = await openPage(browser);
    await page.goto(url);
    await page.waitForSelector("#message", {visible: true, timeout: kMinutes});
    const shown = await page.evaluate(() => ({
      message: document.getElementById("message-text").textContent,
      startShown: !document.getElementById("start").hidden,
    }));
    await page.screenshot({path: shot});
    fs.writeFileSync(out, JSON.stringify({...shown, logs}, null, 1));
  } finally {
    await browser.close();
  }
}

const modes = {visit, look, timing, bench, nowebgl};
if (!modes[mode]) {
  console.error("usage: node browser.mjs visit|look|timing|bench|nowebgl URL OUT.json [SHOT.png]");
  process.exit(2);
}
modes[mode]().catch((e) => {
  console.error("browser test: " + (e && e.stack || e));
  process.exit(1);
});
