// How the program comes back once a process of its tree is killed while its page is shown:
// its caption service, which it starts again on the same port, and its web process, after
// which it loads the window's page again. Times are milliseconds from the kill.
import { millisecondsBetween as ms, now } from './clock.mjs';
import { killMember, membersRunning } from './processes.mjs';

// Generous on a busy machine, and short enough that a program that never recovers costs a
// failed run, not a hang.
const RECOVERY_LIMIT_MS = 20000;

// Kills the program's service: the member of `tree`, the program's tree, that `service`
// probes. Returns the figures and the probe of the service started in its place.
async function killService(probes, tree, service) {
  const member = tree.find((candidate) => candidate.pid === service.pid);
  if (!member) throw new Error(`the service (process ${service.pid}) is not in the program's process tree`);
  const connection = probes.nextConnection(RECOVERY_LIMIT_MS);
  const killedAt = now();
  if (!killMember(member, 'SIGKILL')) throw new Error('the service had ended before it was killed');
  await service.closed(RECOVERY_LIMIT_MS);
  const restarted = await connection;
  // Neither page loads again when its service comes back: the page's event stream opening is
  // the moment it is talking to the service again.
  const listening = await restarted.when('listening', RECOVERY_LIMIT_MS);
  const connected = await restarted.when('connected', RECOVERY_LIMIT_MS);
  return {
    figures: { serviceKilledToListening: ms(killedAt, listening), serviceKilledToConnected: ms(killedAt, connected) },
    restarted,
  };
}

// Kills the web processes of `tree`, then waits for the page's first script to reach
// `service` again.
async function killWebProcess(tree, service) {
  const webProcesses = membersRunning(tree, 'WebKitWebProcess');
  const killedAt = now();
  let killed = 0;
  for (const member of webProcesses) if (killMember(member, 'SIGKILL')) killed += 1;
  if (killed === 0) throw new Error('the program had no web process to kill');
  try {
    const firstScript = await service.when('first-script', RECOVERY_LIMIT_MS, killedAt);
    return { webProcessKilledToFirstScript: ms(killedAt, firstScript) };
  } catch (error) {
    error.message = `the page did not come back after its web process was killed: ${error.message}`;
    throw error;
  }
}

// Kills the program's service, the member of `tree` that `service` probes, then its web
// processes. Returns the figures, the failure of a page that did not come back after the
// second, and the probe of the service running now.
export async function measureRecovery(probes, tree, service) {
  const { figures, restarted } = await killService(probes, tree, service);
  try {
    return { figures: { ...figures, ...(await killWebProcess(tree, restarted)) }, service: restarted };
  } catch (failure) {
    return { figures, service: restarted, failure };
  }
}
