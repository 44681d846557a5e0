// New-window requests of service pages: same-origin ones open numbered audience windows of a
// fixed size, the two allowed https hosts go to the system opener, everything else opens
// nothing anywhere.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { assertLoads, assertNothingReachedOutside, assertStaysOn } from './harness/navigation.mjs';
import { isRunning } from './harness/processes.mjs';
import { startShell } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { waitFor } from './harness/wait.mjs';
import { contentGeometry, frameOrigin, requestClose } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const outside = useRequestRecorder();

// window.open answers null when the program denies the request.
function requestWindow(pages, from, url, features = '') {
  return pages.evaluate(from, `return window.open(${JSON.stringify(url)}, '_blank', ${JSON.stringify(features)}) !== null;`);
}

async function roles(run) {
  return (await run.windows(session)).map((window) => window.role).sort();
}

test('same-origin requests open audience-1, audience-2, then audience-3 after audience-1 closed', async (t) => {
  const { install, run, service, pages, start } = await startShell(t, session, { outside });

  assert.equal(await requestWindow(pages, start, '/probe.html?tag=first'), true);
  const first = await run.window(session, 'audience-1');
  await pages.hello('first');
  // A link that targets a new window is a request as well.
  await pages.followLink(start, '/probe.html?tag=second', '_blank');
  await run.window(session, 'audience-2');
  await pages.hello('second');

  await requestClose(session, first.id);
  await waitFor('audience-1 to close', async () => !(await roles(run)).includes('audience-1'));
  assert.deepEqual(await roles(run), ['audience-2', 'main']);
  assert.ok(isRunning(service.pid), 'the service still runs');
  assert.equal(install.inputOf(service), '', 'the service was told nothing');

  // A blob of the service origin has that origin too.
  const blob = await pages.blobOfProbe(start, 'third');
  assert.equal(await requestWindow(pages, start, blob), true);
  await run.window(session, 'audience-3');
  const third = await pages.hello('third');
  assert.equal(third.href, blob);
  assert.deepEqual(await roles(run), ['audience-2', 'audience-3', 'main']);

  // A page closing its own audience window ends that window only.
  await pages.send(third, 'window.close();');
  await waitFor('audience-3 to close', async () => !(await roles(run)).includes('audience-3'));
  assert.deepEqual(await roles(run), ['audience-2', 'main']);
  assert.equal(run.hasExited(), false);
  assert.equal(install.inputOf(service), '', 'the service was told nothing');
});

test('an audience window is titled for the audience and shows 1100 × 720 whatever size was asked', async (t) => {
  const { run, pages, start } = await startShell(t, session, { outside });
  assert.equal(await requestWindow(pages, start, '/probe.html?tag=sized', 'width=400,height=300,left=150,top=120'), true);
  const window = await run.window(session, 'audience-1');
  assert.equal(window.title, 'Orvanta Captions — Audience');

  const page = await pages.hello('sized');
  const size = await waitFor('the page to see its final size', async () => {
    const [width, height] = await pages.evaluate(page, 'return [innerWidth, innerHeight];');
    return width === 1100 && height === 720 && { width, height };
  });
  assert.deepEqual(size, { width: 1100, height: 720 });
  const geometry = await contentGeometry(session, window.id);
  assert.deepEqual({ width: geometry.width, height: geometry.height }, { width: 1100, height: 720 });
  assert.deepEqual(await frameOrigin(session, window.id), { x: 150, y: 120 });
});

test('only the two allowed https hosts reach the system opener, with the URL normalised, and no window opens', async (t) => {
  const shell = await startShell(t, session, { outside });
  const { install, run, pages, start, service } = shell;
  const ignored = [
    `http://localhost:${service.port}/probe.html?tag=never`,
    'about:blank',
    'http://github.com/orvanta/captions',
    'https://github.com:8443/orvanta/captions',
    'https://www.github.com/orvanta/captions',
    'https://user@github.com/orvanta/captions',
  ];
  const opened = {
    'https://GitHub.com:443/orvanta/captions?tab=readme#top': 'https://github.com/orvanta/captions?tab=readme#top',
    'https://speech.orvanta.app/session?id=7': 'https://speech.orvanta.app/session?id=7',
  };
  for (const url of [...ignored, ...Object.keys(opened)]) {
    assert.equal(await requestWindow(pages, start, url), false, url);
  }

  const expected = Object.values(opened).map((url) => [url]).sort();
  const received = await waitFor('the opener to receive both URLs', () => {
    const urls = install.openedUrls();
    return urls.length >= expected.length && urls;
  });
  assert.deepEqual(received.sort(), expected);
  assert.deepEqual(await roles(run), ['main']);
  assert.deepEqual(pages.helloes('never'), []);
  assertNothingReachedOutside({ ...shell, outside });
});

test('an audience window can open no window, reach no opener and leave no origin', async (t) => {
  const shell = await startShell(t, session, { outside });
  const { install, run, pages, start } = shell;
  assert.equal(await requestWindow(pages, start, '/probe.html?tag=viewer'), true);
  await run.window(session, 'audience-1');
  const viewer = await pages.hello('viewer');

  assert.equal(await requestWindow(pages, viewer, '/probe.html?tag=nested'), false);
  assert.equal(await requestWindow(pages, viewer, 'https://github.com/orvanta/from-the-audience'), false);
  await assertStaysOn(pages, { frame: viewer, top: viewer, target: `${outside.origin}/probe.html?tag=gone`, tag: 'gone' });
  await assertStaysOn(pages, { frame: viewer, top: viewer, target: 'https://github.com/orvanta/link', tag: 'link' });

  // The opener runs its requests in parallel: one from the main window, answered, shows
  // that the audience window's had its chance.
  assert.equal(await requestWindow(pages, start, 'https://github.com/orvanta/from-main'), false);
  await waitFor('the main window\'s request to reach the opener', () => install.openedUrls().length > 0);
  assert.deepEqual(install.openedUrls(), [['https://github.com/orvanta/from-main']]);
  assert.deepEqual(await roles(run), ['audience-1', 'main']);
  assert.deepEqual(pages.helloes('nested'), []);
  assertNothingReachedOutside({ ...shell, outside });

  await assertLoads(pages, { frame: viewer, target: '/probe.html?tag=next', tag: 'next', href: `${pages.origin}/probe.html?tag=next` });
});
