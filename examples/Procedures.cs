// Calls the stored procedure of procedures.sql. Run it with `make example-database`, which starts a throwaway server.
using System;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;

static class Procedures
{
    static void Main()
    {
        // A deployment sets these once. Each may be a cipher text.
        ManagedConfiguration.SetValue("DBServer", "ravelin");
        ManagedConfiguration.SetValue("DBUID", "APP");
        ManagedConfiguration.SetValue("DBPWD", "not-a-secret");

        var order = ManagedMetaObject.Create();
        order.SetValue("Lines.[0].Sku", "Tea");

        using (var place = ManagedStoredProc.GetStoredProc("Place_Order"))
        {
            place.SetCharacter("Customer", "Ann");
            place.SetClob("Content", order.ToFastMetaStream());
            int number = place.Invoke();

            string sku;
            place.GetClobAsMetaObject("Stored").GetValue("Lines.[0].Sku", out sku);
            Console.WriteLine("Order {0} is for {1}", number, sku);
        }
        // The new row is committed as the program ends.
    }
}
