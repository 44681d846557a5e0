// WebKit's web processes behind a run of the program: its children named WebKitWebProcess
// (the kernel keeps 15 letters of the name).
import { readdirSync, readFileSync } from 'node:fs';
import { killQuietly } from './processes.mjs';

function statOf(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const name = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
    const parent = Number(text.slice(text.lastIndexOf(')') + 2).split(' ')[1]);
    return { pid: Number(pid), name, parent };
  } catch {
    return undefined; // gone meanwhile
  }
}

export function webProcessesOf(run) {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map(statOf)
    .filter((process) => process && process.parent === run.pid && process.name.startsWith('WebKitWebProces'))
    .map((process) => process.pid);
}

// As the kernel ends a process that runs out of memory: SIGKILL, no chance to clean up.
export function killWebProcesses(run) {
  const pids = webProcessesOf(run);
  for (const pid of pids) killQuietly(pid, 'SIGKILL');
  return pids;
}
