// The presenter's own way to the sample service from outside the windows: the token of the
// service's current start, read from its environment as only its own user can, sent as the
// windows' cookie.
import { readdirSync, readFileSync } from 'node:fs';

// The service the program started: its child that runs the service script (which names
// itself orvanta-caption-service).
export function servicePid(programPid) {
  for (const name of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === programPid && /orvanta-caption-service|desktop-service\.mjs/.test(readFileSync(`/proc/${name}/cmdline`, 'utf8'))) return Number(name);
    } catch {
      // Ended meanwhile.
    }
  }
  return undefined;
}

export function accessToken(servicePidNumber) {
  const entry = readFileSync(`/proc/${servicePidNumber}/environ`, 'utf8').split('\0')
    .find((each) => each.startsWith('STAGE_ACCESS_TOKEN='));
  return entry?.slice('STAGE_ACCESS_TOKEN='.length);
}

// fetch() of the service with the access cookie of the program's current service.
export function fetchAsPresenter(programPid, url, init = {}) {
  const pid = servicePid(programPid);
  const token = pid && accessToken(pid);
  if (!token) return Promise.reject(new Error('no service with a token runs'));
  return fetch(url, { ...init, headers: { ...init.headers, cookie: `stage_access=${token}` } });
}
