// Takes docs/main-and-audience.png: the program as built, on the bundled sample service,
// with its main window and one audience window side by side and a caption on show.
// Run with CORVEL_PROGRAM and CORVEL_SAMPLE_RUNTIME set as ctest sets them:
//   node tests/e2e/take-screenshot.mjs
// Not a test: it waits for the pages to paint by pausing briefly.
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { output, spawnTied, stopProcess } from './harness/processes.mjs';
import { PROGRAM, programEnvironment } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { clientWindows } from './harness/x-windows.mjs';
import { startXSession } from './harness/x-session.mjs';

const SCREEN = { width: 2440, height: 900 };
// Points in the presenter page, which lays out its top bar from the right edge.
const OPEN_AUDIENCE_BUTTON = ['1133', '38'];
const CAPTION_BOX = ['458', '194'];
const TARGET = new URL('../../docs/main-and-audience.png', import.meta.url).pathname;
const CAPTIONS = ['Good morning, and welcome to the spring product review.', 'Today we look at live captions on the'];

function x(session, command, ...args) {
  return output(command, args, { ...session.env, PATH: process.env.PATH, LC_ALL: 'C.UTF-8' });
}

async function windowWithRole(session, role) {
  return waitFor(`the ${role} window`, async () =>
    (await clientWindows(session)).find((window) => window.role === role));
}

async function paintBackdrop(session, dir) {
  const backdrop = path.join(dir, 'backdrop.png');
  await x(session, 'convert', '-size', `${SCREEN.width}x${SCREEN.height}`, 'gradient:#243b53-#102a43', backdrop);
  // display sets the root window's background and then reports failure all the same.
  await x(session, 'display', '-window', 'root', backdrop).catch(() => {});
}

async function main() {
  const session = await startXSession({ screen: `${SCREEN.width}x${SCREEN.height}x24` });
  const home = await mkdtemp(path.join(tmpdir(), 'corvel-screenshot-'));
  let program;
  try {
    await paintBackdrop(session, home);
    program = spawnTied(PROGRAM, [], { env: programEnvironment(session, home), stdio: 'ignore' });
    const main = await windowWithRole(session, 'main');
    await x(session, 'wmctrl', '-i', '-r', main.id, '-e', '0,16,16,-1,-1');
    await sleep(3000); // the presenter page loads
    await x(session, 'xdotool', 'mousemove', '--window', main.id, ...OPEN_AUDIENCE_BUTTON, 'click', '1');
    const audience = await windowWithRole(session, 'audience-1');
    await x(session, 'wmctrl', '-i', '-r', audience.id, '-e', '0,1318,60,-1,-1');

    await x(session, 'xdotool', 'windowactivate', '--sync', main.id);
    await x(session, 'xdotool', 'mousemove', '--window', main.id, ...CAPTION_BOX, 'click', '1');
    await x(session, 'xdotool', 'type', '--delay', '15', CAPTIONS[0]);
    await x(session, 'xdotool', 'key', 'Return');
    await x(session, 'xdotool', 'type', '--delay', '15', CAPTIONS[1]);
    await x(session, 'xdotool', 'mousemove', '0', String(SCREEN.height - 1));
    await sleep(2000); // the audience page shows the caption
    await x(session, 'import', '-window', 'root', process.argv[2] ?? TARGET);
  } finally {
    if (program) await stopProcess(program);
    await session.stop();
    await rm(home, { recursive: true, force: true });
  }
}

await mkdir(path.dirname(TARGET), { recursive: true });
await main();
