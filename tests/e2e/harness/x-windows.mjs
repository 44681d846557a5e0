// What the window manager sees: the program's top-level windows with their role (the
// window's label), title and process, and the geometry of their content.
import { output } from './processes.mjs';

// xprop prints UTF-8 titles as they are only in a UTF-8 locale.
function xEnv(session) {
  return { ...session.env, PATH: process.env.PATH, LC_ALL: 'C.UTF-8' };
}

function property(text, name) {
  const match = text.match(new RegExp(`^${name}\\([A-Z0-9_]+\\) = (.*)$`, 'm'));
  if (!match) return undefined;
  return match[1].startsWith('"') ? JSON.parse(match[1]) : Number(match[1]);
}

async function describeWindow(session, id) {
  const text = await output('xprop', ['-id', id, 'WM_WINDOW_ROLE', '_NET_WM_NAME', '_NET_WM_PID'], xEnv(session));
  return {
    id,
    role: property(text, 'WM_WINDOW_ROLE'),
    title: property(text, '_NET_WM_NAME'),
    pid: property(text, '_NET_WM_PID'),
  };
}

export async function clientWindows(session) {
  const list = await output('xprop', ['-root', '_NET_CLIENT_LIST'], xEnv(session));
  const ids = list.match(/0x[0-9a-f]+/g) ?? [];
  const windows = await Promise.all(ids.map((id) => describeWindow(session, id).catch(() => undefined)));
  // A window may be gone between the list and the question.
  return windows.filter(Boolean);
}

export async function windowsOf(session, pid) {
  return (await clientWindows(session)).filter((window) => window.pid === pid);
}

export async function contentGeometry(session, id) {
  const text = await output('xwininfo', ['-id', id], xEnv(session));
  const number = (label) => Number(text.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: number('Absolute upper-left X'),
    y: number('Absolute upper-left Y'),
    width: number('Width'),
    height: number('Height'),
  };
}

// Where the window manager put the window's outer top-left corner, its frame included:
// what a page's left= and top= ask for.
export async function frameOrigin(session, id) {
  const content = await contentGeometry(session, id);
  const text = await output('xprop', ['-id', id, '_NET_FRAME_EXTENTS'], xEnv(session));
  const [left, , top] = text.match(/= (.*)$/m)[1].split(',').map(Number);
  return { x: content.x - left, y: content.y - top };
}

// A close request as the window manager's close button sends it.
export async function requestClose(session, id) {
  await output('wmctrl', ['-i', '-c', id], xEnv(session));
}

export async function pressReturn(session, id) {
  await output('xdotool', ['windowactivate', '--sync', id, 'key', '--clearmodifiers', 'Return'], xEnv(session));
}

// Keys as a person types them into the focused part of the window: each argument is text to
// type, or a key name such as Return prefixed with "key:".
export async function typeInto(session, id, ...input) {
  const steps = input.flatMap((each) =>
    each.startsWith('key:') ? ['key', '--clearmodifiers', each.slice(4)] : ['type', '--delay', '20', each]);
  await output('xdotool', ['windowactivate', '--sync', id, ...steps], xEnv(session));
}
