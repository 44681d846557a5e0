// The sample pages in a real browser engine: Debian's Chromium, driven by puppeteer-core, on
// the sample service started by the tests' own helper. Chromium runs headless with a profile of
// its own and nothing that would reach out to the network.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const CHROMIUM = '/usr/bin/chromium';
const require = createRequire(import.meta.url);
const AXE_SOURCE = readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
// The WCAG 2.0, 2.1 and 2.2 rules of levels A and AA.
const WCAG_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];
export const VIEWPORTS = [{ width: 1280, height: 820 }, { width: 1920, height: 1080 }];
const DEADLINE_MS = 20000;

// A browser for the test, closed when it ends.
export async function openBrowser(t) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'sample-runtime-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  t.after(async () => {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  });
  return browser;
}

// A page of the service in a light or dark desktop theme, loaded and connected to its event stream.
export async function openPage(browser, origin, target, viewport = VIEWPORTS[0], scheme = 'light') {
  const page = await browser.newPage();
  page.setDefaultTimeout(DEADLINE_MS);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  // The pages' own policy allows scripts of the service only; axe is added by the test.
  await page.setBypassCSP(true);
  await page.setViewport(viewport);
  await page.goto(origin + target, { waitUntil: 'load' });
  await page.waitForSelector('#connection[data-state="live"]');
  return page;
}

// The WCAG A and AA violations axe-core finds on the page as it is now: [{ id, nodes }].
export async function wcagViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: await AXE_SOURCE });
  const { violations } = await page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } }), WCAG_AA);
  return violations.map(({ id, nodes }) => ({ id, nodes: nodes.map((node) => node.target.join(' ')) }));
}
