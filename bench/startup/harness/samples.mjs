// The figures of the counted runs: samples[page][contender][metric] is a list of numbers.
export class Samples {
  constructor(samples = {}) {
    this.samples = samples;
  }

  add(page, contender, record) {
    const metrics = ((this.samples[page] ??= {})[contender] ??= {});
    for (const [metric, value] of Object.entries(record)) (metrics[metric] ??= []).push(value);
  }

  values(page, contender, metric) {
    return this.samples[page]?.[contender]?.[metric] ?? [];
  }

  median(page, contender, metric) {
    const sorted = [...this.values(page, contender, metric)].sort((a, b) => a - b);
    if (sorted.length === 0) return undefined;
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }

  summary(page, contender, metric) {
    const values = this.values(page, contender, metric);
    if (values.length === 0) return undefined;
    return {
      runs: values.length,
      median: this.median(page, contender, metric),
      min: Math.min(...values),
      max: Math.max(...values),
    };
  }
}
