// Downloads that pages of the service start, in any window, go through a save dialog that
// opens in the download folder; an existing file is replaced only after the dialog's own
// confirmation and only once the whole file has arrived; a cancel, a failure part-way or a
// download from anywhere else writes nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  dialogFacts, downloadEnvironment, downloadThroughContextMenu, folderContents, followDownloadLink,
  noSaveDialog, overwriteConfirmation, prepareDownloadFolder, pressKeys, saveBlob, saveDialog,
  saveDialogs, typeText,
} from './harness/downloads.mjs';
import { installFixture } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { waitFor } from './harness/wait.mjs';
import { useXSession } from './harness/x-session.mjs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

const session = useXSession();
const outside = useRequestRecorder();

// The program on the fixture service, with a download folder of the test's own holding
// `files` ({ name: text }) before it starts.
async function startWithDownloads(t, files = {}) {
  const install = await installFixture(t, { outside });
  const folder = await prepareDownloadFolder(install.home);
  for (const [name, text] of Object.entries(files)) await writeFile(path.join(folder, name), text);
  const run = install.launch(session, { env: downloadEnvironment(install, session) });
  return { install, run, folder, ...(await run.started(session)) };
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
  await waitFor('the first half to be written', () => Object.keys(folderContents(folder)).length > 1);
  assert.equal(folderContents(folder)['export.srt'], 'the old export');

  await fetch(`http://127.0.0.1:${service.port}/__test/download-end?hold=broken`, { method: 'POST' });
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
