// Another login on the same computer: the tests run as root, so "another user" is nobody
// (uid and gid 65534, no supplementary groups).
import { once } from 'node:events';
import { chmodSync, copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { spawnTied } from './processes.mjs';
import { waitFor } from './wait.mjs';

export function spawnAsOtherUser(command, args, options) {
  return spawnTied('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', '--', command, ...args], options);
}

// A Node.js script of the other user, whose standard output is read line by line. The script
// runs from a copy in a folder of its own that the other user may read: the tests' own folder
// may be closed to other users.
export class OtherUsersProgram {
  constructor(script, args) {
    this.folder = mkdtempSync(path.join(tmpdir(), 'corvel-other-user-'));
    chmodSync(this.folder, 0o755);
    const copy = path.join(this.folder, path.basename(script));
    copyFileSync(script, copy);
    chmodSync(copy, 0o644);
    this.child = spawnAsOtherUser(process.execPath, [copy, ...args], {
      cwd: this.folder, stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.lines = [];
    let rest = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (text) => {
      const parts = (rest + text).split('\n');
      rest = parts.pop();
      this.lines.push(...parts);
    });
  }

  said(line) {
    return waitFor(`the other user's program to say ${line}`, () => this.lines.includes(line));
  }

  count(line) {
    return this.lines.filter((each) => each === line).length;
  }

  tell(line) {
    this.child.stdin.write(`${line}\n`);
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = once(this.child, 'exit');
      this.child.kill('SIGKILL');
      await exited;
    }
    rmSync(this.folder, { recursive: true, force: true });
  }
}
