// WebKit's processes behind a run of the program: the processes under it named
// WebKitWebProcess or WebKitNetworkProcess (the kernel keeps 15 letters of the name).
// WebKitGTK 4.1 starts them as the program's children; WebKitGTK 6.0 starts its web processes
// inside its bubblewrap sandbox, a level or two further down.
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { killQuietly } from './processes.mjs';
import { waitFor } from './wait.mjs';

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

function descendantsOf(run) {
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
  return processes.filter((process) => descends(process.pid));
}

const isWebProcess = (process) => process?.name.startsWith('WebKitWebProces');

// A web process may briefly fork helpers of the same name; those are not page processes.
export function webProcessesOf(run) {
  const processes = descendantsOf(run);
  const byPid = new Map(processes.map((process) => [process.pid, process]));
  return processes
    .filter((process) => isWebProcess(process) && !isWebProcess(byPid.get(process.parent)))
    .map((process) => process.pid);
}

export function networkProcessesOf(run) {
  return descendantsOf(run)
    .filter((process) => process.name === 'WebKitNetworkProcess'.slice(0, 15))
    .map((process) => process.pid);
}

// Whether the web process runs in WebKitGTK 6.0's bubblewrap sandbox.
export function isSandboxed(run, pid) {
  const sandboxes = descendantsOf(run).filter((process) => process.name === 'bwrap');
  return sandboxes.some((sandbox) => statOf(pid)?.parent === sandbox.pid);
}

// WebKit hands a page process it starts a socket to send its process id on, as the last
// argument of its command line, and the process closes it once it has sent it. Should the
// process end before that, WebKitGTK 2.50 aborts the whole program (readPIDFromPeer in
// Source/WebKit/Platform/IPC/unix/ConnectionUnix.cpp, on a short read): nothing outside
// WebKit can survive a kill that early, which takes from tens of milliseconds on a quiet
// machine to over half a second on a busy one. The kill rhythms therefore count a process
// as started, and as theirs to kill, only from then.
function hasToldItsId(pid) {
  let args;
  try {
    args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
  } catch {
    return false; // gone
  }
  if (args.length < 4) return false; // a zombie's command line is empty
  try {
    readlinkSync(`/proc/${pid}/fd/${args[3]}`);
    return false;
  } catch {
    return true;
  }
}

function startedWebProcessesOf(run) {
  return webProcessesOf(run).filter(hasToldItsId);
}

// The first web process not among `known` that has started.
export function nextStartedWebProcess(run, known) {
  return waitFor('a new web process to start', () =>
    startedWebProcessesOf(run).find((pid) => !known.has(pid)), { interval: 5 });
}

// The web processes that have started, killed; one still starting is left alone.
export function killStartedWebProcesses(run) {
  const pids = startedWebProcessesOf(run);
  for (const pid of pids) killQuietly(pid, 'SIGKILL');
  return pids;
}

// As the kernel ends a process that runs out of memory: SIGKILL, no chance to clean up.
export function killWebProcesses(run) {
  const pids = webProcessesOf(run);
  for (const pid of pids) killQuietly(pid, 'SIGKILL');
  return pids;
}
