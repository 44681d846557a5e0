// Switching journals (a new session) either completes or leaves the old journal in use at its
// path: whatever step fails, every line answered 201 is in the journal the next start reads,
// and that start shows the session the service showed before it was killed.
import assert from 'node:assert/strict';
import { rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { sendJson, startService, temporaryDir } from './service-process.mjs';

const FAILING_STEPS = fileURLToPath(new URL('./fixtures/failing-steps.mjs', import.meta.url));
const texts = async (origin) => (await sendJson(origin, 'GET', '/api/captions')).body.lines.map((line) => line.text);

// How the new session and a line sent while the step still fails are answered.
const cases = [
  { failing: 'open session.journal EMFILE', newSession: 200, lineDuring: 201 },
  { failing: 'twin session.journal EMFILE', newSession: 500, lineDuring: 201 },
  { failing: 'rename session.journal EIO', newSession: 500, lineDuring: 201 },
  // The new journal is in place, but its name may not last a power cut until the folder syncs.
  { failing: 'sync-folder EIO', newSession: 200, lineDuring: 500 },
];

for (const { failing, newSession, lineDuring } of cases) {
  test(`a new session while "${failing}": no acknowledged line is lost`, async (t) => {
    const dir = await temporaryDir(t);
    const dataDir = path.join(dir, 'data');
    const switchFile = path.join(dir, 'failing-step');
    const service = await startService(t, { dataDir, preloads: [FAILING_STEPS], extraEnv: { FAILING_STEP_SWITCH: switchFile } });
    const { origin } = service;
    const acknowledged = [];
    const sendLine = async (text) => {
      const answer = await sendJson(origin, 'POST', '/api/captions/lines', { text });
      if (answer.status === 201) acknowledged.push(text);
      return answer.status;
    };
    await sendLine('Before.');
    // Saved, so the new session has nothing to keep first.
    assert.equal((await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', session: true })).status, 201);

    await writeFile(switchFile, failing);
    assert.equal((await sendJson(origin, 'DELETE', '/api/captions')).status, newSession);
    assert.equal(await sendLine('During.'), lineDuring);
    await rm(switchFile);
    assert.equal(await sendLine('After.'), 201);
    const served = await texts(origin);
    assert.deepEqual(served, newSession === 200 ? acknowledged.slice(1) : acknowledged);
    service.kill();
    await service.exited;

    const again = await startService(t, { dataDir });
    assert.deepEqual(await texts(again.origin), served);
  });
}
