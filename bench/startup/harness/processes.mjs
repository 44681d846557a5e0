// The benchmark's child processes and the process trees under them. Every child and every
// tree is remembered until it has ended, so an interrupted run leaves nothing behind.
import { execFile, spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { now, poll, within } from './clock.mjs';

const STDERR_TAIL_BYTES = 4096;

const liveChildren = new Set();
const trackedTrees = new Set();

// Spawns a child whose `exited` promise resolves with the time it was seen to end.
export function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], ...options });
  liveChildren.add(child);
  let tail = '';
  child.stderr?.on('data', (chunk) => {
    tail = (tail + chunk).slice(-STDERR_TAIL_BYTES);
  });
  child.stderrTail = () => tail;
  child.exited = new Promise((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal, at: now() }));
    child.once('error', (error) => resolve({ error, at: now() }));
  }).finally(() => liveChildren.delete(child));
  return child;
}

// Runs a short command to its end: { ok, stdout }.
export function run(command, args, env) {
  return new Promise((resolve) => {
    execFile(command, args, { env, timeout: 20000 }, (error, stdout) => resolve({ ok: !error, stdout }));
  });
}

function readStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { pid, state: fields[0], ppid: Number(fields[1]), start: fields[19] };
  } catch {
    return undefined;
  }
}

function mentions(pid, text) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(text);
  } catch {
    return false;
  }
}

function allProcesses() {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map((name) => readStat(Number(name)))
    .filter((stat) => stat !== undefined);
}

// The process and all its descendants, each with its start time so that a reused pid is
// never taken for it; with `runDir`, also the processes whose command line names that
// directory, as helpers that a browser starts and lets go of do (crash handlers).
export function processTree(rootPid, runDir) {
  const processes = allProcesses();
  const children = new Map();
  for (const stat of processes) {
    if (!children.has(stat.ppid)) children.set(stat.ppid, []);
    children.get(stat.ppid).push(stat);
  }
  const root = processes.find((stat) => stat.pid === rootPid);
  if (!root) return [];
  const tree = [root];
  for (let i = 0; i < tree.length; i += 1) tree.push(...(children.get(tree[i].pid) ?? []));
  if (runDir) {
    const members = new Set(tree.map((member) => member.pid));
    tree.push(...processes.filter((stat) => !members.has(stat.pid) && mentions(stat.pid, runDir)));
  }
  trackedTrees.add(tree);
  return tree;
}

function isAlive(member) {
  const stat = readStat(member.pid);
  return stat !== undefined && stat.start === member.start && stat.state !== 'Z';
}

function rollupKiB(rollup, field) {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(rollup);
  return match ? Number(match[1]) : 0;
}

// In KiB: the proportional set size (shared pages divided among their sharers) and the
// unique set size (pages of this process alone, which other programs on the machine do not
// change); zeros for a process that has gone.
export function memoryKiB(pid) {
  let rollup = '';
  try {
    rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  } catch {
    // Gone: nothing to count.
  }
  return {
    pss: rollupKiB(rollup, 'Pss'),
    uss: rollupKiB(rollup, 'Private_Clean') + rollupKiB(rollup, 'Private_Dirty'),
  };
}

// The members of a tree that run the named executable, as the last part of their argv[0].
export function membersRunning(tree, name) {
  return tree.filter((member) => {
    try {
      return path.basename(readFileSync(`/proc/${member.pid}/cmdline`, 'utf8').split('\0')[0]) === name;
    } catch {
      return false;
    }
  });
}

// Sends the signal to a member of a tree unless it has ended, its pid perhaps another's by
// now; tells whether the signal was sent.
export function killMember(member, signal) {
  if (!isAlive(member)) return false;
  try {
    process.kill(member.pid, signal);
    return true;
  } catch {
    // It ended meanwhile.
    return false;
  }
}

function killMembers(tree) {
  for (const member of tree) killMember(member, 'SIGKILL');
}

// Waits for every process of the tree to end by itself, then kills what is left.
export async function awaitTreeEnd(tree, graceMs) {
  try {
    await poll(graceMs, 'the end of the process tree', () => (tree.some(isAlive) ? undefined : true));
  } catch {
    killMembers(tree);
  }
  trackedTrees.delete(tree);
}

// Asks a child to end with a signal, and kills it when it has not ended within graceMs.
export async function stopChild(child, signal, graceMs) {
  if (!liveChildren.has(child)) return child.exited;
  child.kill(signal);
  try {
    return await within(graceMs, 'the end of the child', child.exited);
  } catch {
    child.kill('SIGKILL');
    return child.exited;
  }
}

// For exit paths: ends everything still running at once.
export function killEverything() {
  for (const tree of trackedTrees) killMembers(tree);
  for (const child of liveChildren) child.kill('SIGKILL');
}
