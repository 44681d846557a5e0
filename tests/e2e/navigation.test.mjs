// Where a window may go: only to the service's origin, whatever the frame and whatever the
// form of the address; everything else is refused without a trace.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { assertLoads, assertNothingReachedOutside, assertStaysOn } from './harness/navigation.mjs';
import { startShell } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const outside = useRequestRecorder();

const PROBE_PAGE = readFileSync(new URL('./fixtures/runtime/dist/index.html', import.meta.url), 'utf8');

// The probe page as a document without a query of its own: its settings come first.
function probeDocument(settings) {
  return `<script>window.probeSettings = ${JSON.stringify(settings)};</script>${PROBE_PAGE}`;
}

// Had any of these loaded, the old document would be gone; most would also have said
// hello under the tag or reached a server that records requests.
function refusedTargets({ install, service }) {
  const port = service.port;
  const origin = `http://127.0.0.1:${port}`;
  return {
    'localhost with the service port': (tag) => `http://localhost:${port}/probe.html?tag=${tag}`,
    '[::1] with the service port': (tag) => `http://[::1]:${port}/probe.html?tag=${tag}`,
    'https on the service port': (tag) => `https://127.0.0.1:${port}/probe.html?tag=${tag}`,
    'another port of 127.0.0.1': (tag) => `${outside.origin}/probe.html?tag=${tag}`,
    '127.0.0.1 without a port': (tag) => `http://127.0.0.1/probe.html?tag=${tag}`,
    'ws on the service port': (tag) => `ws://127.0.0.1:${port}/probe.html?tag=${tag}`,
    'about:blank': () => 'about:blank',
    'a data URL': (tag) => `data:text/html,${encodeURIComponent(probeDocument({ tag, service: origin }))}`,
    'a file URL': (tag) => `file://${path.join(install.runtimeDir, 'dist', 'index.html')}?tag=${tag}&service=${origin}`,
    'a blob URL of another origin': () => `blob:${outside.origin}/${randomUUID()}`,
    'a blob URL that wraps no URL': () => `blob:${randomUUID()}`,
    'an allowed external host, by plain link': () => 'https://github.com/orvanta/captions',
  };
}

// Each gives the address to follow and the address the arrived document then has.
function allowedTargets({ service, pages }) {
  const origin = `http://127.0.0.1:${service.port}`;
  const page = (tag) => `/probe.html?tag=${tag}`;
  const plain = (address) => async (tag) => ({ target: address(tag), href: `${origin}${page(tag)}` });
  return {
    'the service origin with a path, a query and a fragment': async (tag) => ({
      target: `/deep/path/page.html?tag=${tag}&x=1#fragment`,
      href: `${origin}/deep/path/page.html?tag=${tag}&x=1#fragment`,
    }),
    // WebKit keeps the credentials for authentication and out of the document's address.
    'the service origin with user information': plain((tag) => `http://user:secret@127.0.0.1:${service.port}${page(tag)}`),
    'the host written as 2130706433': plain((tag) => `http://2130706433:${service.port}${page(tag)}`),
    'the host written as 0x7f.0.0.1': plain((tag) => `http://0x7f.0.0.1:${service.port}${page(tag)}`),
    'a blob URL of the service origin': async (tag, frame) => {
      const blob = await pages.blobOfProbe(frame, tag);
      return { target: blob, href: blob };
    },
  };
}

function assertNoTrace(shell) {
  assertNothingReachedOutside({ ...shell, outside });
  assert.deepEqual(shell.install.openedUrls(), [], 'nothing reached the system opener');
}

// Runs every case of both tables, each from a fresh document made by `freshFrame`, in
// which the navigation starts; `top` is the top-level document of the same web view.
async function runTables(t, shell, freshFrame) {
  const { pages } = shell;
  let number = 0;
  for (const [name, target] of Object.entries(refusedTargets(shell))) {
    await t.test(`refused: ${name}`, async () => {
      const { frame, top } = await freshFrame(`case-${++number}`);
      const tag = `arrived-${number}`;
      await assertStaysOn(pages, { frame, top, target: target(tag), tag });
      assertNoTrace(shell);
    });
  }
  for (const [name, addresses] of Object.entries(allowedTargets(shell))) {
    await t.test(`allowed: ${name}`, async () => {
      const { frame } = await freshFrame(`case-${++number}`);
      const tag = `arrived-${number}`;
      await assertLoads(pages, { frame, tag, ...(await addresses(tag, frame)) });
      assertNoTrace(shell);
    });
  }
}

test('the top-level frame goes only to the service origin', async (t) => {
  const shell = await startShell(t, session, { outside });
  const { pages } = shell;
  // After an allowed case the arrived document is the one on show.
  const current = () => pages.reports().filter((report) => report.type === 'hello' && !report.inFrame).at(-1);
  await runTables(t, shell, async (tag) => {
    await pages.followLink(current(), `/probe.html?tag=${tag}`);
    const frame = await pages.hello(tag);
    return { frame, top: frame };
  });
});

test('a sub-frame goes only to the service origin', async (t) => {
  const shell = await startShell(t, session, { outside });
  const top = shell.start;
  await runTables(t, shell, async (tag) => ({ frame: await shell.pages.openFrame(top, tag), top }));
});
