using System.Reflection;

[assembly: AssemblyTitle("Ravelin")]
[assembly: AssemblyVersion("1.1.0.0")]
