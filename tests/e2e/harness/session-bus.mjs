// A D-Bus session bus of the test's own, as a desktop session has one: WebKitGTK 6.0 then
// puts a D-Bus proxy with a socket in the runtime folder before each sandboxed page process.
// The bus starts no services on request, so nothing it would start can outlive the test.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { spawnTied, stopProcess } from './processes.mjs';

const CONFIG = `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

// Resolves to the bus's address.
export async function startSessionBus(t) {
  const folder = await mkdtemp(path.join(tmpdir(), 'corvel-bus-'));
  const config = path.join(folder, 'session.conf');
  await writeFile(config, CONFIG);
  const daemon = spawnTied('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  t.after(async () => {
    await stopProcess(daemon);
    await rm(folder, { recursive: true, force: true });
  });
  return new Promise((resolve, reject) => {
    let text = '';
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    daemon.once('exit', (code) => reject(new Error(`dbus-daemon ended with ${code} before naming its address`)));
  });
}
