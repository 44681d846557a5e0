// WebKit's processes behind a run of the program: the processes under it named
// WebKitWebProcess or WebKitNetworkProcess (the kernel keeps 15 letters of the name).
// WebKitGTK 4.1 starts them as the program's children; WebKitGTK 6.0 starts its web processes
// inside its bubblewrap sandbox, a level or two further down.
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

function descendantsNamed(run, name) {
  const processes = readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map(statOf)
    .filter(Boolean);
  const parents = new Map(processes.map((process) => [process.pid, process.parent]));
  const descends = (pid) => {
    for (let parent = parents.get(pid); parent; parent = parents.get(parent)) {
      if (parent === run.pid) return true;
    }
    return false;
  };
  return processes
    .filter((process) => process.name === name.slice(0, 15) && descends(process.pid))
    .map((process) => process.pid);
}

export function webProcessesOf(run) {
  return descendantsNamed(run, 'WebKitWebProcess');
}

export function networkProcessesOf(run) {
  return descendantsNamed(run, 'WebKitNetworkProcess');
}

// As the kernel ends a process that runs out of memory: SIGKILL, no chance to clean up.
export function killWebProcesses(run) {
  const pids = webProcessesOf(run);
  for (const pid of pids) killQuietly(pid, 'SIGKILL');
  return pids;
}
