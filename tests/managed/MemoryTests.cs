using System;
using System.Runtime.InteropServices;
using System.Threading;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;
using NUnit.Framework;
using static Deployment;

[TestFixture]
public class MemoryTests
{
    // The C library's mallinfo2.
    private unsafe struct HeapCounts
    {
        public fixed long Values[10];
    }

    [DllImport("libc")]
    private static extern HeapCounts mallinfo2();

    private static unsafe long NativeBytesInUse()
    {
        for (int round = 0; round < 3; round++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        HeapCounts counts = mallinfo2();
        const int Mapped = 4, Allocated = 7;
        return counts.Values[Mapped] + counts.Values[Allocated];
    }

    [Test]
    public void TheFinaliserMayReleaseNodesOfATreeThatIsInUse()
    {
        var tree = ManagedMetaObject.Create();
        tree.SetValue("Shared.Text", "intact");
        bool done = false;
        var collector = new Thread(() =>
        {
            while (!Volatile.Read(ref done))
            {
                GC.Collect(0);
                Thread.Sleep(1);
            }
        });
        collector.Start();
        try
        {
            // Every child is left to the finaliser, which lowers the very counts that this thread is raising.
            for (int round = 0; round < 200000; round++)
                foreach (ManagedMetaObject child in tree)
                    if (TextAt(child, "Text") != "intact")
                        Assert.Fail("The tree was damaged in round " + round);
        }
        finally
        {
            Volatile.Write(ref done, true);
            collector.Join();
        }
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Assert.AreEqual("intact", TextAt(tree, "Shared.Text"));
    }

    [Test]
    public void ALoopThroughTreesDocumentsAndProceduresHoldsItsMemorySteady()
    {
        const int Rounds = 1000;
        Work(Rounds / 5);
        long before = NativeBytesInUse();
        Work(Rounds);
        long growth = NativeBytesInUse() - before;
        Console.WriteLine("Native memory grew by {0} bytes in {1} rounds", growth, Rounds);
        // A round makes kilobytes of trees, streams and arguments, so a leak of any of them shows; the runtime's own
        // allocations were seen to vary by up to 240 bytes a round on a busy machine.
        Assert.Less(growth, 512 * Rounds);
    }

    // Nothing is disposed of, and the failing paths are walked too.
    private static void Work(int rounds)
    {
        for (int round = 0; round < rounds; round++)
        {
            var tree = ManagedMetaObject.Create();
            for (int line = 0; line < 20; line++)
                tree.SetValue("Lines.[" + line + "].Text", new string('x', 100));
            foreach (ManagedMetaObject child in tree)
                child.GetEnumerator();
            ManagedCallHelper.WriteFile(PathOf("loop.xml"), tree);
            string stream = ManagedCallHelper.ReadFile(PathOf("loop.xml")).ToFastMetaStream();
            Assert.Throws<ApplicationException>(() => ManagedMetaObject.Create(stream.Substring(0, stream.Length - 1)));

            var echo = ManagedStoredProc.GetStoredProc("ECHO");
            echo.SetClob("C", stream);
            echo.Invoke();
            Assert.AreEqual(1, echo.GetClobAsMetaObject("C_OUT").Length);
        }
    }
}
