// A caption service for start-up sequence tests. It reads what to do from fixture.json in
// its working directory (the runtime folder): the port to announce, text to write to its
// standard error first, or an exit before announcing. It records what it was given there:
// started.json at start, stdin.txt once its standard input ends.
import { readFileSync, writeFileSync } from 'node:fs';

const plan = JSON.parse(readFileSync('fixture.json', 'utf8'));
writeFileSync('started.json', JSON.stringify({ pid: process.pid, argv: process.argv, env: process.env }));

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { input += chunk; });
process.stdin.on('end', () => {
  writeFileSync('stdin.txt', input);
  process.exit(0);
});

if (plan.stderr) process.stderr.write(plan.stderr);
if (plan.exitBeforeAnnouncing) process.exit(3);
const port = plan.port === 'stage' ? Number(process.env.STAGE_PORT) || 53124 : plan.port;
process.stdout.write(`Presentation computer: http://localhost:${port}\n`);
