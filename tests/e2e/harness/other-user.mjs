// Another login on the same computer: the tests run as root, so "another user" is nobody
// (uid and gid 65534, no supplementary groups).
import { once } from 'node:events';
import { spawnTied } from './processes.mjs';
import { waitFor } from './wait.mjs';

export function spawnAsOtherUser(command, args, options) {
  return spawnTied('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', '--', command, ...args], options);
}

// A program of the other user whose standard output is read line by line.
export class OtherUsersProgram {
  constructor(command, args) {
    this.child = spawnAsOtherUser(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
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
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    const exited = once(this.child, 'exit');
    this.child.kill('SIGKILL');
    await exited;
  }
}
