// Downloads that pages of the service start, in any window, go through a save dialog that
// opens in the download folder; an existing file is replaced only after the dialog's own
// confirmation and only once the whole file has arrived; a cancel, a failure part-way or a
// download from anywhere else writes nothing. While a file arrives it lies in a folder no
// other user can enter; a save that fails says so in a message modal to its window.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  anotherUserCanList, dialogFacts, downloadEnvironment, downloadThroughContextMenu, errorMessage,
  failureMessage, folderContents, followDownloadLink, noSaveDialog, overwriteConfirmation,
  prepareDownloadFolder, pressKeys, saveBlob, saveDialog, saveDialogs, typeText, useAccessibility,
} from './harness/downloads.mjs';
import { networkProcessesOf } from './harness/page-processes.mjs';
import { installFixture } from './harness/program.mjs';
import { killQuietly, output } from './harness/processes.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { waitFor } from './harness/wait.mjs';
import { useXSession } from './harness/x-session.mjs';
import { chmod, mkdtemp, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

const session = useXSession();
const outside = useRequestRecorder();

// The program on the fixture service, with a download folder of the test's own (`folder`, or
// one in its home) holding `files` ({ name: text }) before it starts; `readable`: its
// windows can be read as a screen reader reads them.
async function startWithDownloads(t, files = {}, { folder: chosen, readable = false } = {}) {
  const install = await installFixture(t, { outside });
  const folder = await prepareDownloadFolder(install.home, chosen);
  for (const [name, text] of Object.entries(files)) await writeFile(path.join(folder, name), text);
  let env = downloadEnvironment(install, session);
  if (readable) env = await useAccessibility(t, env);
  const run = install.launch(session, { env });
  return { install, run, folder, env, ...(await run.started(session)) };
}

// A folder outside the program's home, which other users can reach; gone with the test.
async function folderOutsideHome(t) {
  const folder = await mkdtemp(path.join(tmpdir(), 'corvel-downloads-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  return folder;
}

// What the fixture service sends for /__download/…?size=n.
function captionText(size) {
  return 'caption line\n'.repeat(Math.ceil(size / 13)).slice(0, size);
}

// The one private folder in `folder` once the first half of a held download is in it: its name.
function privateFolderWithData(folder) {
  return waitFor('the first half to be written in a private folder', async () => {
    const names = Object.keys(folderContents(folder)).filter((name) => name.startsWith('.corvel-download-'));
    if (names.length !== 1) return undefined;
    const inside = path.join(folder, names[0]);
    const sizes = await Promise.all((await readdir(inside)).map(async (name) => (await stat(path.join(inside, name))).size));
    return sizes.some((size) => size > 0) && names[0];
  });
}

function endHeldDownload(service, hold, { complete = false } = {}) {
  const query = complete ? `hold=${hold}&complete=1` : `hold=${hold}`;
  return fetch(`http://127.0.0.1:${service.port}/__test/download-end?${query}`, { method: 'POST' });
}

function hasContents(folder, expected) {
  return waitFor(`the download folder to hold ${JSON.stringify(expected)}`, () => {
    try {
      assert.deepEqual(folderContents(folder), expected);
      return true;
    } catch {
      return false;
    }
  });
}

test('a download over an existing file: a cancel leaves it as it was; it is replaced only after the overwrite confirmation', async (t) => {
  const { run, folder, pages, start, mainWindow } = await startWithDownloads(t, { 'report.txt': 'the old report' });

  // A plain link to a response marked as an attachment, which names the file; the dialog
  // belongs to the main window.
  await pages.followLink(start, '/__download/report.txt?body=the%20new%20report');
  let dialog = await saveDialog(run, session);
  assert.deepEqual(await dialogFacts(session, dialog), { transientFor: Number(mainWindow.id), modal: true });
  // Declining to replace goes back to the dialog; cancelling it writes nothing.
  await pressKeys(session, dialog, 'Return');
  const question = await overwriteConfirmation(run, session);
  assert.deepEqual(await dialogFacts(session, question), { transientFor: Number(dialog.id), modal: true });
  await pressKeys(session, question, 'Escape');
  await waitFor('the question to close', async () => !(await run.windows(session)).some((window) => window.id === question.id));
  assert.deepEqual((await saveDialogs(run, session)).map((window) => window.id), [dialog.id]);
  await pressKeys(session, dialog, 'Escape');
  await noSaveDialog(run, session);
  assert.deepEqual(folderContents(folder), { 'report.txt': 'the old report' });

  // Saving under the offered name, in the folder the dialog opened in, asks first.
  await followDownloadLink(pages, start, '/__download/report.txt?body=the%20new%20report');
  dialog = await saveDialog(run, session);
  await pressKeys(session, dialog, 'Return');
  const confirmation = await overwriteConfirmation(run, session);
  assert.deepEqual(folderContents(folder), { 'report.txt': 'the old report' }, 'nothing is written while the question is open');
  await pressKeys(session, confirmation, 'Return'); // "Replace" is the question's default
  await noSaveDialog(run, session);
  await hasContents(folder, { 'report.txt': 'the new report' });
  assert.equal(run.stderr.includes('Corvel preview'), false, run.stderr);
});

test('a blob an audience page made is saved under the name typed into the dialog, beside the file of the offered name', async (t) => {
  const { run, folder, pages, start } = await startWithDownloads(t, { 'captions.txt': 'keep me' });
  assert.equal(await pages.evaluate(start, `return window.open('/probe.html?tag=viewer', '_blank') !== null;`), true);
  const audience = await run.window(session, 'audience-1');
  const viewer = await pages.hello('viewer');

  await saveBlob(pages, viewer, 'captions.txt', 'captions of hall B');
  const dialog = await saveDialog(run, session);
  assert.deepEqual(await dialogFacts(session, dialog), { transientFor: Number(audience.id), modal: true });
  await pressKeys(session, dialog, 'ctrl+a');
  await typeText(session, dialog, 'Hall B captions.txt');
  await pressKeys(session, dialog, 'Return');
  await noSaveDialog(run, session);
  await hasContents(folder, { 'Hall B captions.txt': 'captions of hall B', 'captions.txt': 'keep me' });
});

test('a download from another origin is cancelled without a dialog and writes nothing', async (t) => {
  const { run, folder, pages, start, mainWindow } = await startWithDownloads(t);

  await downloadThroughContextMenu(session, pages, start, mainWindow, `${outside.origin}/elsewhere.txt`);
  // WebKit sends the request before it announces the download; once it is answered, the
  // download is decided.
  await waitFor('the other origin to be asked', () => outside.seen.some((request) => request.url === '/elsewhere.txt'));

  // The same way to a file of the service opens the dialog, and only its own.
  await downloadThroughContextMenu(session, pages, start, mainWindow, '/__download/here.txt?body=from%20the%20service');
  const dialog = await saveDialog(run, session);
  assert.equal((await saveDialogs(run, session)).length, 1);
  await pressKeys(session, dialog, 'Return');
  await noSaveDialog(run, session);
  await hasContents(folder, { 'here.txt': 'from the service' });
  assert.deepEqual(await saveDialogs(run, session), []);
});

test('a download that fails part-way leaves no partial file and the file it was to replace as it was', async (t) => {
  const { run, folder, pages, start, service } = await startWithDownloads(t, { 'export.srt': 'the old export' });

  await followDownloadLink(pages, start, '/__download/export.srt?size=400000&hold=broken');
  const dialog = await saveDialog(run, session);
  await pressKeys(session, dialog, 'Return');
  await pressKeys(session, await overwriteConfirmation(run, session), 'Return');
  await noSaveDialog(run, session);
  // Half the file has arrived, beside the one it is to replace.
  await privateFolderWithData(folder);
  assert.equal(folderContents(folder)['export.srt'], 'the old export');

  await endHeldDownload(service, 'broken');
  await hasContents(folder, { 'export.srt': 'the old export' });
  await waitFor('the failure on standard error', () => run.stderr.includes('Corvel preview: download failed, nothing saved'));
});

test('a quit signal while the save dialog asks whether to replace a file ends the program as usual; nothing is written', async (t) => {
  const { install, run, folder, pages, start, service } = await startWithDownloads(t, { 'report.txt': 'the old report' });
  await followDownloadLink(pages, start, '/__download/report.txt?body=the%20new%20report');
  await pressKeys(session, await saveDialog(run, session), 'Return');
  await overwriteConfirmation(run, session);

  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(install.inputOf(service), 'OV_SHUTDOWN\n', 'the service was stopped');
  assert.deepEqual(folderContents(folder), { 'report.txt': 'the old report' });
});

// Another user may write to such a folder (and, without the sticky bit, rename what is in it),
// but cannot enter the folder the file is written in, so cannot plant a link there.
for (const mode of [0o1777, 0o777]) {
  test(`a download into a folder every user may write to (mode ${mode.toString(8)}) arrives in a folder only its user can enter, and ends complete`, async (t) => {
    const shared = await folderOutsideHome(t);
    await chmod(shared, mode);
    const { run, folder, pages, start, service } = await startWithDownloads(t, {}, { folder: shared });

    await followDownloadLink(pages, start, '/__download/export.srt?size=400000&hold=shared');
    await pressKeys(session, await saveDialog(run, session), 'Return');
    await noSaveDialog(run, session);
    const name = await privateFolderWithData(folder);
    assert.match(name, /^\.corvel-download-[A-Za-z0-9]{6}$/);
    assert.deepEqual(folderContents(folder), { [name]: { folderMode: 0o700 } });
    assert.equal(await anotherUserCanList(folder), true, 'the shared folder is open to the other user');
    assert.equal(await anotherUserCanList(path.join(folder, name)), false, 'the private folder is not');

    await endHeldDownload(service, 'shared', { complete: true });
    await hasContents(folder, { 'export.srt': captionText(400000) });
    assert.equal(run.stderr.includes('Corvel preview'), false, run.stderr);
  });
}

test('a network process that ends mid-download leaves nothing behind, and the save says it failed', async (t) => {
  const { run, folder, pages, start, env, mainWindow } = await startWithDownloads(t, { 'export.srt': 'the old export' }, { readable: true });
  await followDownloadLink(pages, start, '/__download/export.srt?size=400000&hold=killed');
  await pressKeys(session, await saveDialog(run, session), 'Return');
  await pressKeys(session, await overwriteConfirmation(run, session), 'Return');
  await noSaveDialog(run, session);
  await privateFolderWithData(folder);

  const killed = networkProcessesOf(run);
  assert.notDeepEqual(killed, []);
  for (const pid of killed) killQuietly(pid, 'SIGKILL');

  await hasContents(folder, { 'export.srt': 'the old export' });
  const reason = "the web engine's network process ended";
  assert.equal(await errorMessage(run, env, 'The file could not be saved: '), `The file could not be saved: ${reason}`);
  assert.deepEqual(await dialogFacts(session, await failureMessage(run, session)), { transientFor: Number(mainWindow.id), modal: true });
  assert.match(run.stderr, new RegExp(`Corvel preview: download failed, nothing saved: ${reason}\n`));
});

// A tmpfs mounted with `options` on a folder of its own, unmounted and removed with the test;
// undefined, and the test skipped, where mounting is not allowed.
async function smallFileSystem(t, options) {
  const mountPoint = await mkdtemp(path.join(tmpdir(), 'corvel-downloads-'));
  const tools = { PATH: process.env.PATH };
  try {
    await output('mount', ['-t', 'tmpfs', '-o', options, 'tmpfs', mountPoint], tools);
  } catch (error) {
    await rm(mountPoint, { recursive: true });
    t.skip(`mounting a file system is not allowed here: ${error.message}`);
    return undefined;
  }
  t.after(async () => {
    // Lazily: WebKit's processes may still hold a file there while the test ends.
    await output('umount', ['--lazy', mountPoint], tools);
    await rm(mountPoint, { recursive: true });
  });
  return mountPoint;
}

// CI runs as root, for whom no folder's permissions refuse a write: a small file system of the
// test's own is read-only or full. Where mounting is not allowed, these are skipped.
const refusals = [
  { name: 'a read-only folder', options: 'ro', reason: 'Read-only file system' },
  { name: 'a full disk', options: 'size=64k', reason: 'No space left on device' },
];
for (const { name, options, reason } of refusals) {
  test(`a save into ${name} says so in a message modal to its window and leaves nothing`, async (t) => {
    const mountPoint = await smallFileSystem(t, options);
    if (!mountPoint) return;
    const { run, folder, pages, start, env, mainWindow } = await startWithDownloads(t, {}, { folder: mountPoint, readable: true });

    await followDownloadLink(pages, start, '/__download/export.srt?size=400000');
    await pressKeys(session, await saveDialog(run, session), 'Return');
    await noSaveDialog(run, session);

    const text = await errorMessage(run, env, 'The file could not be saved: ');
    assert.match(text, new RegExp(`^The file could not be saved: .*${reason}`));
    assert.deepEqual(await dialogFacts(session, await failureMessage(run, session)), { transientFor: Number(mainWindow.id), modal: true });
    assert.deepEqual(folderContents(folder), {});
    assert.match(run.stderr, new RegExp(`Corvel preview: download .*${reason}`));
  });
}

test('a quit during a download leaves nothing of it; what a program killed during one left is removed at the next start', async (t) => {
  const { install, run, folder, pages, start } = await startWithDownloads(t, { 'report.txt': 'the old report' });
  await followDownloadLink(pages, start, '/__download/export.srt?size=400000&hold=quit');
  await pressKeys(session, await saveDialog(run, session), 'Return');
  await privateFolderWithData(folder);
  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.deepEqual(folderContents(folder), { 'report.txt': 'the old report' });

  const killedRun = install.launch(session, { env: downloadEnvironment(install, session) });
  const killed = await killedRun.started(session);
  await followDownloadLink(killed.pages, killed.start, '/__download/export.srt?size=400000&hold=kill');
  await pressKeys(session, await saveDialog(killedRun, session), 'Return');
  const left = await privateFolderWithData(folder);
  killedRun.signal('SIGKILL');
  await killedRun.exited();
  assert.deepEqual(Object.keys(folderContents(folder)), [left, 'report.txt']);

  const next = install.launch(session, { env: downloadEnvironment(install, session) });
  await next.started(session);
  await hasContents(folder, { 'report.txt': 'the old report' });
});
