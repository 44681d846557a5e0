// What service pages may ask of the machine: the microphone, and nothing else. The desktop
// has a virtual microphone, so that audio capture goes through a real permission request.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startShell } from './harness/program.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession({ microphone: true });

const outcome = (call) => `
  try {
    return { granted: ${call} };
  } catch (error) {
    return { refused: error.name };
  }`;

const CAPTURE_AUDIO = outcome(`await (async () => {
  const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
  const kinds = stream.getTracks().map((track) => track.kind);
  stream.getTracks().forEach((track) => track.stop());
  return kinds;
})()`);

test('service pages may capture audio, in the main window and in an audience window', async (t) => {
  const { pages, run, start } = await startShell(t, session);
  assert.deepEqual(await pages.evaluate(start, CAPTURE_AUDIO), { granted: ['audio'] });

  await pages.evaluate(start, `window.open('/probe.html?tag=audience');`);
  await run.window(session, 'audience-1');
  const audience = await pages.hello('audience');
  assert.deepEqual(await pages.evaluate(audience, CAPTURE_AUDIO), { granted: ['audio'] });
});

test('a service page gets neither the camera, notifications nor the location', async (t) => {
  const { pages, start } = await startShell(t, session);
  // The desktop has no camera, so WebKit may fail the request before asking for permission;
  // either way nothing is granted.
  for (const constraints of ['{ video: true }', '{ audio: true, video: true }']) {
    const camera = await pages.evaluate(start,
      outcome(`(await navigator.mediaDevices.getUserMedia(${constraints})).getTracks().length`));
    assert.ok(['NotAllowedError', 'NotFoundError', 'OverconstrainedError'].includes(camera.refused),
      `${constraints}: ${JSON.stringify(camera)}`);
  }
  assert.equal(await pages.evaluate(start, 'return Notification.requestPermission();'), 'denied');
  const location = await pages.evaluate(start, `return new Promise((resolve) =>
    navigator.geolocation.getCurrentPosition(
      () => resolve('granted'),
      (error) => resolve(error.code === error.PERMISSION_DENIED ? 'PERMISSION_DENIED' : error.message)));`);
  assert.equal(location, 'PERMISSION_DENIED');
});
