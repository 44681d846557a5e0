// The test's side of downloads: a download folder of the test's own (named in the XDG user
// directories of the program's HOME), downloads started by a page as a person would start
// them, the save dialog and its overwrite confirmation driven with xdotool, and what ends up
// on disk.
import { lstatSync, readdirSync, readFileSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { killQuietly, output, spawnTied } from './processes.mjs';
import { waitFor } from './wait.mjs';

export const SAVE_DIALOG_TITLE = 'Save File';

// Makes `folder` ($HOME/Downloads unless named) the program's download folder, as
// xdg-user-dirs would.
export async function prepareDownloadFolder(home, folder = path.join(home, 'Downloads')) {
  await mkdir(folder, { recursive: true });
  await mkdir(path.join(home, '.config'), { recursive: true });
  await writeFile(path.join(home, '.config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${folder}"\n`);
  return folder;
}

// The program's environment for these tests: GTK's file chooser keeps its settings in
// memory rather than asking for a dconf session bus that the test desktop does not have.
export function downloadEnvironment(install, session) {
  return { ...install.environment(session), GSETTINGS_BACKEND: 'memory' };
}

// Every file in the folder, hidden ones included, with its text; a folder as its mode.
export function folderContents(folder) {
  return Object.fromEntries(readdirSync(folder).sort().map((name) => {
    const entry = path.join(folder, name);
    const facts = lstatSync(entry);
    return [name, facts.isDirectory() ? { folderMode: facts.mode & 0o7777 } : readFileSync(entry, 'utf8')];
  }));
}

// Whether another user of the computer (uid 65534) can list `folder`.
export async function anotherUserCanList(folder) {
  return output('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', 'ls', '-a', folder], { PATH: process.env.PATH })
    .then(() => true, () => false);
}

// The page clicks a link with the download attribute; hrefScript is a script expression for
// its address, and a name of '' lets the response name the file.
function clickDownloadLink(pages, document, hrefScript, name) {
  return pages.evaluate(document, `
    const link = document.createElement('a');
    link.href = ${hrefScript};
    link.download = ${JSON.stringify(name)};
    document.body.append(link);
    link.click();
    link.remove();`);
}

export function followDownloadLink(pages, document, href, name = '') {
  return clickDownloadLink(pages, document, JSON.stringify(href), name);
}

// A file the page makes itself, saved through a blob URL of its own origin.
export function saveBlob(pages, document, name, text) {
  return clickDownloadLink(pages, document,
    `URL.createObjectURL(new Blob([${JSON.stringify(text)}], { type: 'text/plain' }))`, name);
}

// The menus and popovers on screen: mapped override-redirect windows, which the window
// manager neither frames nor lists (GTK 3's menus and GTK 4's popovers alike).
async function popupsOnScreen(session) {
  const env = { ...session.env, PATH: process.env.PATH };
  const tree = await output('xwininfo', ['-root', '-children'], env);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((match) => match[1]);
  const popups = await Promise.all(ids.map(async (id) => {
    const stats = await output('xwininfo', ['-id', id, '-stats'], env).catch(() => '');
    return /Map State: IsViewable/.test(stats) && /Override Redirect State: yes/.test(stats) ? id : undefined;
  }));
  return popups.filter(Boolean);
}

// A link to `href` filling the window, downloaded through the web view's context menu
// ("Download Linked File"), the one way a page of the service cannot veto.
export async function downloadThroughContextMenu(session, pages, document, window, href) {
  await pages.evaluate(document, `
    const link = document.createElement('a');
    link.id = 'context-menu-link';
    link.href = ${JSON.stringify(href)};
    link.textContent = 'link';
    link.style = 'position: fixed; inset: 0; display: block; font-size: 400px; background: white';
    document.body.append(link);`);
  const before = await popupsOnScreen(session);
  const rightClick = () =>
    xdotool(session, 'windowactivate', '--sync', window.id, 'mousemove', '--window', window.id, '300', '300', 'click', '3');
  await rightClick();
  // GTK 4 may leave a right click unanswered just after an item of the last menu was chosen
  // by its key: one that brought no menu for a while is made again.
  let polls = 0;
  await waitFor('the context menu', async () => {
    if ((await popupsOnScreen(session)).some((id) => !before.includes(id))) return true;
    if (++polls % 30 === 0) await rightClick();
    return false;
  });
  // The menu's mnemonic for "_Download Linked File".
  await xdotool(session, 'key', 'd');
  await pages.evaluate(document, `document.getElementById('context-menu-link').remove();`);
}

export function xdotool(session, ...args) {
  return output('xdotool', args, { ...session.env, PATH: process.env.PATH });
}

export function pressKeys(session, window, ...keys) {
  return xdotool(session, 'windowactivate', '--sync', window.id, 'key', '--clearmodifiers', ...keys);
}

// Typed key by key into the focused field, as a person would.
export async function typeText(session, window, text) {
  await xdotool(session, 'windowactivate', '--sync', window.id);
  await xdotool(session, 'type', '--delay', '30', text);
}

export async function saveDialogs(run, session) {
  return (await run.windows(session)).filter((window) => window.title === SAVE_DIALOG_TITLE);
}

export function saveDialog(run, session) {
  return waitFor('the save dialog', async () => (await saveDialogs(run, session))[0]);
}

export function noSaveDialog(run, session) {
  return waitFor('the save dialog to close', async () => (await saveDialogs(run, session)).length === 0);
}

// The program's one window with neither a label nor the save dialog's title: GTK's "A file
// named … already exists" question, or the message that a save failed.
function unlabelledDialog(run, session, description) {
  return waitFor(description, async () =>
    (await run.windows(session)).find((window) => !window.role && window.title !== SAVE_DIALOG_TITLE));
}

export function overwriteConfirmation(run, session) {
  return unlabelledDialog(run, session, 'the overwrite confirmation');
}

export function failureMessage(run, session) {
  return unlabelledDialog(run, session, 'the message that the save failed');
}

// Whose dialog it is: the window it is transient for, and whether it is modal.
export async function dialogFacts(session, window) {
  const text = await output('xprop', ['-id', window.id, 'WM_TRANSIENT_FOR', '_NET_WM_STATE'], { ...session.env, PATH: process.env.PATH });
  const parent = text.match(/WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)/)?.[1];
  return { transientFor: parent && Number(parent), modal: text.includes('_NET_WM_STATE_MODAL') };
}

// A session bus of the test's own on which the program's windows can be read as a screen
// reader reads them (the accessibility bus is started on it when first asked for); the
// environment makes the program offer its windows there. Ended with the test.
export async function useAccessibility(t, env) {
  const daemon = spawnTied('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    detached: true, stdio: ['ignore', 'pipe', 'ignore'],
  });
  // The bus and the accessibility services it starts share the daemon's process group.
  t.after(() => killQuietly(-daemon.pid));
  const address = await new Promise((resolve, reject) => {
    daemon.stdout.once('data', (chunk) => resolve(chunk.toString().trim()));
    daemon.once('exit', () => reject(new Error('dbus-daemon ended before it gave its address')));
  });
  const accessible = { ...env, DBUS_SESSION_BUS_ADDRESS: address };
  for (const name of ['NO_AT_BRIDGE', 'GTK_A11Y', 'WEBKIT_A11Y_BUS_ADDRESS']) delete accessible[name];
  return accessible;
}

const WINDOW_TEXTS = fileURLToPath(new URL('./window-texts.py', import.meta.url));

// The texts of the program's windows, as [{ role, name, texts }]; `env` is the program's.
export async function windowTexts(run, env) {
  return JSON.parse(await output('/usr/bin/python3', [WINDOW_TEXTS, String(run.pid)], env));
}

// The program's error message whose text starts with `start`, once it is on screen: its text.
export function errorMessage(run, env, start) {
  return waitFor(`a message starting ${JSON.stringify(start)}`, async () =>
    (await windowTexts(run, env)).flatMap((window) => window.texts).find((text) => text.startsWith(start)));
}
