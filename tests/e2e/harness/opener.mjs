// xdg-open prefers the handler registered for a URL's scheme, so the recorder is registered
// as the https handler in the test's HOME: whatever the program hands to the system opener
// ends up in $HOME/opened.jsonl.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { readJsonLines } from './json-lines.mjs';

const RECORDER = new URL('../fixtures/opener-recorder.mjs', import.meta.url).pathname;

export async function registerOpenerRecorder(home) {
  const applications = path.join(home, '.local', 'share', 'applications');
  const config = path.join(home, '.config');
  await mkdir(applications, { recursive: true });
  await mkdir(config, { recursive: true });
  await writeFile(path.join(applications, 'corvel-test-recorder.desktop'), [
    '[Desktop Entry]',
    'Type=Application',
    'Name=Opener recorder',
    `Exec=${RECORDER} %u`,
    'MimeType=x-scheme-handler/https;',
    'NoDisplay=true',
    '',
  ].join('\n'));
  await writeFile(path.join(config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=corvel-test-recorder.desktop\n');
}

// One array of arguments for each time the opener reached the handler.
export function openedUrls(home) {
  return readJsonLines(path.join(home, 'opened.jsonl'));
}

// For each time the handler ran: what its open descriptors led to (paths, pipes, sockets).
export function openerDescriptors(home) {
  return readJsonLines(path.join(home, 'opener-descriptors.jsonl'));
}
