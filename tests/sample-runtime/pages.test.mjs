// The presenter and audience pages in a real browser engine (Debian's Chromium): WCAG 2.2 A/AA
// by axe-core in every message state, the keyboard, the focus, and the flows a presenter clicks.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openBrowser, openPage, VIEWPORTS, wcagViolations } from './page-browser.mjs';
import { recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const PRESENTER = '/';
const AUDIENCE = '/audience.html?screen=1';
const ifMatch = (version) => ({ 'If-Match': `"${version}"` });

async function busySession(origin) {
  const at = recent(120);
  const lines = Array.from({ length: 20 }, (_, index) => ({ text: `Line ${index + 1} of the talk, long enough to take a second row on a narrow card.`, at }));
  await sendJson(origin, 'PUT', '/api/captions', { lines });
  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'And the line being typed' });
}

// The session saved as "Talk", then changed by another client: the next Save is a conflict.
async function savedThenChangedElsewhere(origin) {
  const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Talk', session: true })).body;
  await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Edited elsewhere', lines: [] }, ifMatch(1));
  return id;
}

async function showConflict(page) {
  await page.click('#save-button');
  await page.waitForSelector('.save__choice');
}

test('no WCAG A or AA violation on either page, empty, busy or in a conflict, at both sizes and in both themes', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const browser = await openBrowser(t);
  const check = async (state, prepare = async () => {}) => {
    for (const [viewport, scheme] of [[VIEWPORTS[0], 'light'], [VIEWPORTS[1], 'light'], [VIEWPORTS[0], 'dark']]) {
      for (const target of [PRESENTER, AUDIENCE]) {
        const page = await openPage(browser, origin, target, viewport, scheme);
        if (target === PRESENTER) await prepare(page);
        assert.deepEqual(await wcagViolations(page), [], `${target}, ${state}, ${viewport.width}×${viewport.height}, ${scheme}`);
        await page.close();
      }
    }
  };
  await check('empty');
  await busySession(origin);
  await check('busy');
  await savedThenChangedElsewhere(origin);
  await check('conflict', showConflict);
});

test('a solid focus ring of at least 3:1 on both pages and in both themes', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const browser = await openBrowser(t);
  for (const scheme of ['light', 'dark']) {
    for (const [target, selector] of [[PRESENTER, '#open-audience'], [PRESENTER, '#save-button'], [AUDIENCE, '#larger']]) {
      const page = await openPage(browser, origin, target, VIEWPORTS[0], scheme);
      await page.focus(selector);
      const ring = await page.$eval(selector, (element) => {
        const style = getComputedStyle(element);
        let behind = element.parentElement;
        while (behind && getComputedStyle(behind).backgroundColor.endsWith(', 0)')) behind = behind.parentElement;
        return { style: style.outlineStyle, width: parseFloat(style.outlineWidth), color: style.outlineColor, behind: getComputedStyle(behind ?? document.body).backgroundColor };
      });
      const name = `${selector} on ${target}, ${scheme}`;
      assert.equal(ring.style, 'solid', name);
      assert.ok(ring.width >= 2, name);
      assert.ok(contrast(ring.color, ring.behind) >= 3, `${name}: ${ring.color} on ${ring.behind}`);
      await page.close();
    }
  }
});

test('the keyboard reaches every control, the header button first, and an action never drops the focus', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  await busySession(origin);
  await sendJson(origin, 'POST', '/api/presentations', { title: 'Earlier talk', lines: [{ text: 'Hello.', at: recent(60) }] });
  const browser = await openBrowser(t);
  const page = await openPage(browser, origin, PRESENTER);
  await page.waitForSelector('.presentation');

  // From the top of the page (the page itself puts the focus in the caption field).
  await page.click('.brand__name');
  const visited = [];
  for (let step = 0; step < 40; step += 1) {
    await page.keyboard.press('Tab');
    visited.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim()));
  }
  assert.equal(visited[0], 'open-audience');
  const controls = await page.$$eval('button, a[href], input, textarea, [tabindex="0"]', (elements) =>
    elements.filter((element) => element.getClientRects().length > 0).map((element) => element.id || element.textContent.trim()));
  for (const control of controls) assert.ok(visited.includes(control), `${control} is never reached`);

  // Use microphone (no sound system here): the button keeps the focus whatever the outcome.
  await page.focus('#microphone-toggle');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#microphone').dataset.state !== 'off' && document.querySelector('#microphone').dataset.state !== 'starting');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'microphone-toggle');

  // Open, from the list: the focus moves to the new entry's Open button.
  await page.focus('.presentation button[data-action="open"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^Opened/.test(document.querySelector('#save-status').textContent));
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'open');
});

test('Save: one presentation per double click; a conflict keeps the newest line in view and opens the saved title', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  await busySession(origin);
  const browser = await openBrowser(t);
  const page = await openPage(browser, origin, PRESENTER);
  await page.type('#save-title', 'Talk');
  await page.click('#save-button', { clickCount: 2 });
  await page.waitForFunction(() => /^Saved/.test(document.querySelector('#save-status').textContent));
  const saved = (await sendJson(origin, 'GET', '/api/presentations')).body;
  assert.equal(saved.length, 1);

  await sendJson(origin, 'PUT', `/api/presentations/${saved[0].id}`, { title: 'Edited elsewhere', lines: [] }, ifMatch(saved[0].version));
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'The newest line.' });
  await page.waitForFunction(() => document.querySelector('#transcript-lines').lastElementChild.textContent.includes('The newest line.'));
  await showConflict(page);
  const inView = await page.$eval('#transcript-lines', (list) => {
    const box = list.getBoundingClientRect();
    const last = list.lastElementChild.getBoundingClientRect();
    return last.top >= box.top - 1 && last.bottom <= box.bottom + 1;
  });
  assert.ok(inView, 'the newest line is hidden under the message');

  await page.focus('.save__choice');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^Opened/.test(document.querySelector('#save-status').textContent));
  assert.equal(await page.$eval('#save-title', (field) => field.value), 'Edited elsewhere');
  assert.notEqual(await page.evaluate(() => document.activeElement.tagName), 'BODY');
});

test('a "Delete?" waiting for its second click survives a change to another presentation', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Old talk', lines: [] })).body;
  const browser = await openBrowser(t);
  const page = await openPage(browser, origin, PRESENTER);
  const deleteButton = `button[data-id="${id}"][data-action="delete"]`;
  await page.click(deleteButton);
  assert.match(await page.$eval(deleteButton, (button) => button.textContent), /^Delete\?/);
  await sendJson(origin, 'POST', '/api/presentations', { title: 'New talk', lines: [] });
  await page.waitForFunction(() => document.querySelectorAll('.presentation').length === 2);
  assert.match(await page.$eval(deleteButton, (button) => button.textContent), /^Delete\?/);
  await page.click(deleteButton);
  await page.waitForFunction(() => document.querySelectorAll('.presentation').length === 1);
  assert.equal((await sendJson(origin, 'GET', `/api/presentations/${id}`)).status, 404);
});

test('the audience page: shortcuts that switch off, finished lines announced once, captions that grow with the text size and fit', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const browser = await openBrowser(t);
  const page = await openPage(browser, origin, AUDIENCE);
  const scale = () => page.$eval('#stage', (stage) => stage.style.getPropertyValue('--caption-scale'));
  const before = await scale();
  await page.keyboard.press('+');
  assert.notEqual(await scale(), before);
  await page.click('#shortcuts');
  const off = await scale();
  await page.keyboard.press('+');
  assert.equal(await scale(), off);
  await page.reload();
  await page.waitForSelector('#connection[data-state="live"]');
  assert.equal(await page.$eval('#shortcuts', (button) => button.getAttribute('aria-pressed')), 'false');

  const announced = () => page.$eval('#announcer', (element) => element.textContent);
  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'Typing this' });
  await page.waitForFunction(() => document.querySelector('#stage').textContent.includes('Typing this'));
  assert.equal(await announced(), '');
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Hello, everyone.' });
  await page.waitForFunction(() => document.querySelector('#announcer').textContent === 'Hello, everyone.');
  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'The next one' });
  await page.waitForFunction(() => document.querySelector('#stage').textContent.includes('The next one'));
  assert.equal(await announced(), 'Hello, everyone.');
  assert.equal(await page.$eval('#stage', (stage) => stage.getAttribute('aria-live')), null);

  // Twice the text size (as a zoom gives) makes larger captions; at the largest A+ a line of
  // a sentence being typed still fits on the screen, within its width and above its bottom.
  const fontSize = () => page.$eval('#stage', (stage) => parseFloat(getComputedStyle(stage).fontSize));
  const normal = await fontSize();
  await page.evaluate(() => (document.documentElement.style.fontSize = '200%'));
  assert.ok((await fontSize()) > normal);
  await page.click('#shortcuts');
  for (let press = 0; press < 12; press += 1) await page.keyboard.press('+');
  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'The line being typed, as long as a spoken sentence.' });
  await page.waitForFunction(() => document.querySelector('.stage__line--live')?.textContent.startsWith('The line'));
  const fits = await page.$eval('.stage__line--live', (line) => {
    const box = line.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth;
  });
  assert.ok(fits, 'the line being typed is cut off');
});

test('the presenter page reflows at 320 pixels wide without scrolling sideways', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const browser = await openBrowser(t);
  const page = await openPage(browser, origin, PRESENTER, { width: 320, height: 640 });
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 320));
});

// The WCAG contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(first, second) {
  const luminance = (color) => {
    const [r, g, b] = color.match(/[\d.]+/g).slice(0, 3).map((value) => {
      const channel = Number(value) / 255;
      return channel <= 0.04045 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}
